#include <clocale>

#include "chat/chat.h"
#include "platform/linux.h"

int main() {
  auto platform = mervo::platform::makeLinuxPlatform();
  mervo::chatMain(platform->services());
}
