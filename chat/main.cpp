#include <cstdio>
#include <string>

#include "chat/chat.h"
#include "platform/linux/linux.h"
#include "platform/linux/plain.h"
#include "platform/program_info.h"
#include "records/profile_file.h"

namespace {

// A start without a usable profile ends at its message having written
// nothing, so it takes no lock and leaves no lock file behind.
int startWithoutProfile(const mervo::platform::StartOptions& options,
                        const mervo::memory::ProfileLoad& profile) {
  using namespace mervo::platform;
  auto platform = makePlatform(SignalHandling::fromMainFlow, options);
  try {
    mervo::chatWithoutProfile(platform->services(), profile);
  } catch (const mervo::ChatFailed& failed) {
    platform.reset();  // the terminal is given back first
    for (const std::string& line : failed.report) std::fprintf(stderr, "%s\n", line.c_str());
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mervo::platform;
  openStandardStreams();
  const StartOptions options = startProgram(Program::chat, argc, argv);
  FolderFiles folder;
  if (const auto profile = mervo::memory::readProfile(folder); !profile.usable)
    return startWithoutProfile(options, profile);
  // Two copies in one folder would overwrite each other's memory.
  std::string problem;
  const FolderLock lock = lockDataFolder(&problem);
  if (lock == FolderLock::busy || lock == FolderLock::inherited) {
    std::fprintf(stderr, "mervo: another mervo is already running in this folder (%s)\n",
                 FolderSearch().currentDirectory().c_str());
    return 1;
  }
  if (lock == FolderLock::refused) {
    std::fprintf(stderr, "mervo: %s\n", problem.c_str());
    return 1;
  }
  removeStaleTemporaries();
  auto platform = makePlatform(SignalHandling::fromMainFlow, options);
  try {
    mervo::chatMain(platform->services());
  } catch (const mervo::ChatFailed& failed) {
    platform.reset();  // the terminal is given back first
    for (const std::string& line : failed.report) std::fprintf(stderr, "%s\n", line.c_str());
    return failed.status;
  }
}
