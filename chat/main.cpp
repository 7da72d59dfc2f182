#include "chat/chat.h"
#include "platform/linux.h"
#include "platform/program_info.h"

int main(int argc, char** argv) {
  mervo::platform::startProgram(mervo::platform::Program::chat, argc, argv);
  auto platform = mervo::platform::makeLinuxPlatform();
  mervo::chatMain(platform->services());
}
