// kavi, the companion screens program: started by mervo with the mode word
// in kavi.cfg.
#include "companion/companion.h"
#include "platform/linux.h"

int main() {
  auto platform = mervo::platform::makeLinuxPlatform();
  mervo::companionMain(platform->services());
}
