// mervo-setup: creates and edits botsetup.
#pragma once

#include <string>

#include "platform/services.h"
#include "records/bot_profile.h"

namespace mervo {

// Asks for the bot's name and age and the master's name and age, offering
// the values botsetup holds (or the defaults when there is none), and writes
// botsetup. The reserved number and the score are kept. False, with nothing
// written, when the input ends before the last answer, and when botsetup
// could not be written (told as a problem, on standard error in plain mode).
bool runSetup(platform::Services& services, const BotProfile& defaults);

}  // namespace mervo
