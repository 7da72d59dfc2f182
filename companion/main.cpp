// kavi, the companion screens program: started by mervo with the mode word
// in kavi.cfg.
#include "companion/companion.h"
#include "platform/linux.h"
#include "platform/program_info.h"

int main(int argc, char** argv) {
  using mervo::platform::Program;
  if (mervo::platform::startProgram(Program::companion, argc, argv).plain)
    mervo::platform::refuseWithoutTerminal(Program::companion);
  auto platform = mervo::platform::makeLinuxPlatform();
  mervo::companionMain(platform->services());
}
