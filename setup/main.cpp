#include <pwd.h>
#include <unistd.h>

#include "platform/linux.h"
#include "platform/program_info.h"
#include "setup/setup.h"

int main(int argc, char** argv) {
  mervo::platform::startProgram(mervo::platform::Program::setup, argc, argv);
  mervo::BotProfile defaults{"Mervo", 1, "", 30, 0, 0};
  // The login name is the likeliest first name the master will type.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && getuid() != 0)
    defaults.masterName = pw->pw_name;
  else
    defaults.masterName = "master";
  auto platform = mervo::platform::makeLinuxPlatform();
  mervo::runSetup(platform->services(), defaults);
  mervo::platform::endProcess(platform->services().process);
}
