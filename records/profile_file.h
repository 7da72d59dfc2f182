// The files both programs read: the profile and the companion's mode word.
#pragma once

#include <string>
#include <string_view>

#include "platform/services.h"
#include "records/bot_profile.h"
#include "records/records.h"

namespace mervo::memory {

inline const std::string kProfileFile = "botsetup";
inline const std::string kTimeDateFile = "timedate";
inline const std::string kStermFile = "sterm.s";
inline const std::string kLearnFile = "learn.cfg";
inline const std::string kModeFile = "kavi.cfg";

// Reads the one record of botsetup; fields that cannot be read keep their
// values, and so do the fields after them.
LoadReport loadProfile(platform::Files& files, BotProfile& profile);
platform::FileResult writeProfile(platform::Files& files, const BotProfile& profile);

// Reads the mode word into target; a missing file leaves it unchanged.
void readModeWord(platform::Files& files, std::string& target);
platform::FileResult writeModeWord(platform::Files& files, std::string_view mode);

}  // namespace mervo::memory
