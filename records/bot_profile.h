// The bot's profile, as the file botsetup holds it (fields in file order).
#pragma once

#include <string>

namespace mervo {

struct BotProfile {
  std::string botName;
  float botAge = 0;
  std::string masterName;
  float masterAge = 0;
  float reservedNumber = 0;  // kept and written back unchanged
  float score = 0;           // the bot's mood; may be negative
  bool operator==(const BotProfile&) const = default;
};

}  // namespace mervo
