// kavi, the companion screens program.
#pragma once

#include "platform/services.h"

namespace mervo {

// Reads botsetup and kavi.cfg, shows the screen the mode word asks for,
// writes "default" back and ends the process.
[[noreturn]] void companionMain(platform::Services& services);

}  // namespace mervo
