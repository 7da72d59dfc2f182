// mervo-setup: creates and edits botsetup.
#pragma once

#include "platform/services.h"

namespace mervo {

// Asks for the bot's name and age and the master's name and age, offering
// the stored values (or defaults) and writes botsetup.
void runSetup(platform::Services& services);

}  // namespace mervo
