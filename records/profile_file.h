// The files both programs read: the profile and the companion's mode word.
#pragma once

#include <string>
#include <string_view>

#include "platform/services.h"
#include "records/bot_profile.h"
#include "records/records.h"

namespace mervo::records {

inline const std::string kProfileFile = "botsetup";
inline const std::string kTimeDateFile = "timedate";
inline const std::string kStermFile = "sterm.s";
inline const std::string kLearnFile = "learn.cfg";
inline const std::string kModeFile = "kavi.cfg";

// The one rule of what a profile is, which every writer of botsetup keeps and
// every reader checks: a bot's name and a master's name, neither empty nor
// longer than a field of the files. A profile that keeps it, once written,
// reads back as one that keeps it.
bool usableProfile(const BotProfile& profile);

// Reads the one record of botsetup; fields that cannot be read keep their
// values, and so do the fields after them.
LoadReport loadProfile(platform::Files& files, BotProfile& profile);

// What botsetup holds, read into a profile of empty fields.
struct ProfileLoad {
  BotProfile profile;
  LoadReport report;
  bool blank = false;  // the file is there and holds nothing but spaces and line ends
  bool usable = false;
};
ProfileLoad readProfile(platform::Files& files);

// Takes the profile botsetup holds only when it is usable; otherwise the
// target stays whole. Answers whether it was taken.
bool reloadProfile(platform::Files& files, BotProfile& profile);

// Writes botsetup; a profile that is not usable is never written (EINVAL),
// so that no writer leaves a profile the next start refuses.
platform::FileResult writeProfile(platform::Files& files, const BotProfile& profile);

// Reads the mode word into target; a missing file leaves it unchanged.
void readModeWord(platform::Files& files, std::string& target);
platform::FileResult writeModeWord(platform::Files& files, std::string_view mode);

}  // namespace mervo::records
