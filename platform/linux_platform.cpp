// Placeholder until the curses terminal lands.
#include <cstdlib>
#include "platform/linux.h"
namespace mervo::platform {
std::unique_ptr<LinuxPlatform> makeLinuxPlatform() { std::abort(); }
}  // namespace mervo::platform
