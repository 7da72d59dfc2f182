#include <cstdio>
#include <string>

#include "chat/chat.h"
#include "platform/linux.h"
#include "platform/program_info.h"

int main(int argc, char** argv) {
  using namespace mervo::platform;
  startProgram(Program::chat, argc, argv);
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
  auto platform = makeLinuxPlatform(SignalHandling::fromMainFlow);
  mervo::chatMain(platform->services());
}
