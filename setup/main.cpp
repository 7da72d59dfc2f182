#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/linux/linux.h"
#include "platform/linux/plain.h"
#include "platform/program_info.h"
#include "setup/setup.h"

namespace {

// The status mervo ends with when its output fails.
constexpr int kOutputFailedStatus = 4;

}  // namespace

int main(int argc, char** argv) {
  mervo::platform::openStandardStreams();
  using mervo::platform::Program;
  const mervo::platform::StartOptions options =
      mervo::platform::startProgram(Program::setup, argc, argv);
  using mervo::platform::FolderLock;
  // Started by hand beside a running mervo, its profile would be overwritten
  // at mervo's next save; started by mervo, it runs under mervo's lock.
  std::string problem;
  const FolderLock lock = mervo::platform::lockDataFolder(&problem);
  if (lock == FolderLock::busy) {
    std::fprintf(stderr, "mervo-setup: mervo is running in this folder (%s); use /runsetup there\n",
                 mervo::platform::FolderSearch().currentDirectory().c_str());
    return 1;
  }
  if (lock == FolderLock::refused) {
    std::fprintf(stderr, "mervo-setup: %s\n", problem.c_str());
    return 1;
  }
  mervo::BotProfile defaults{.botName = "Mervo",
                             .botAge = 1,
                             .masterName = "",
                             .masterAge = 30,
                             .reservedNumber = 0,
                             .score = 0};
  // The login name is the likeliest first name the master will type.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && getuid() != 0)
    defaults.masterName = pw->pw_name;
  else
    defaults.masterName = "master";
  auto platform =
      mervo::platform::makePlatform(mervo::platform::SignalHandling::endAtOnce, options);
  // Input that ends before the last answer leaves the profile as it was; so
  // does a profile that could not be written.
  const bool saved = mervo::runSetup(platform->services(), defaults);
  int status = saved ? 0 : 1;
  try {
    platform->services().console.finishOutput();
  } catch (const mervo::platform::OutputFailed& failed) {
    // As the GNU tools tell it; the profile is saved or not as said above.
    std::fprintf(stderr, "mervo-setup: write error: %s\n", std::strerror(failed.error));
    status = kOutputFailedStatus;
  }
  // A run that wrote no profile leaves no lock file either.
  if (!saved) mervo::platform::removeMadeLockFile();
  mervo::platform::exitingProcess().endProcess(status);
}
