// kavi, the companion screens program: started by mervo with the mode word
// in kavi.cfg.
#include "companion/companion.h"
#include "platform/linux.h"
#include "platform/program_info.h"

int main(int argc, char** argv) {
  mervo::platform::startProgram(mervo::platform::Program::companion, argc, argv);
  auto platform = mervo::platform::makeLinuxPlatform();
  mervo::companionMain(platform->services());
}
