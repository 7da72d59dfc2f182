#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "chat/chat.h"
#include "platform/linux/linux.h"
#include "platform/linux/plain.h"
#include "platform/program_info.h"
#include "records/profile_file.h"

namespace {

// Ends the process as the chat ended.
int endChat(std::unique_ptr<mervo::platform::LinuxPlatform> platform, const mervo::ChatEnd& end) {
  using namespace mervo::platform;
  if (end.bySignal) exitingProcess().endAfterSignal(end.report);
  if (end.report.empty()) exitingProcess().endProcess(end.status);
  platform.reset();  // the terminal is given back first
  for (const std::string& line : end.report) std::fprintf(stderr, "%s\n", line.c_str());
  return end.status;
}

// A start without a usable profile ends at its message having written
// nothing, so it takes no lock and leaves no lock file behind.
int startWithoutProfile(const mervo::platform::StartOptions& options,
                        const mervo::records::ProfileLoad& profile) {
  using namespace mervo::platform;
  auto platform = makePlatform(SignalHandling::fromMainFlow, options);
  const mervo::ChatEnd end = mervo::chatWithoutProfile(platform->services(), profile);
  return endChat(std::move(platform), end);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mervo::platform;
  openStandardStreams();
  const StartOptions options = startProgram(Program::chat, argc, argv);
  FolderFiles folder;
  if (const auto profile = mervo::records::readProfile(folder); !profile.usable)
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
  const mervo::ChatEnd end = mervo::chatMain(platform->services());
  return endChat(std::move(platform), end);
}
