#include <unistd.h>

#include <cstdio>
#include <string>

#include "chat/chat.h"
#include "platform/linux.h"

int main() {
  using namespace mervo::platform;
  // Two copies in one folder would overwrite each other's memory.
  if (const FolderLock lock = lockDataFolder(); lock == FolderLock::busy || lock == FolderLock::inherited) {
    std::fprintf(stderr, "mervo: another mervo is already running in this folder (%s)\n",
                 FolderSearch().currentDirectory().c_str());
    return 1;
  }
  removeStaleTemporaries();
  auto platform = makeLinuxPlatform(SignalHandling::fromMainFlow);
  mervo::chatMain(platform->services());
}
