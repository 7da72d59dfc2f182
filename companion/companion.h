// kavi, the companion screens program.
#pragma once

#include "platform/services.h"

namespace mervo {

// Reads botsetup and kavi.cfg, shows the screen the mode word asks for,
// writes "default" back and answers the exit status to end the process with.
int companionMain(platform::Services& services);

}  // namespace mervo
