// A line of the bot's that may carry the user's or the bot's name.
#pragma once

#include <string>
#include <string_view>

#include "chat/chat_state.h"

namespace mervo {

enum class Insert : unsigned char { none, userName, botName };

struct Phrase {
  std::string_view before;
  Insert insert = Insert::none;
  std::string_view after = {};
};

inline std::string render(const Phrase& p, const ChatState& st) {
  std::string s(p.before);
  if (p.insert == Insert::userName) s += st.userName;
  if (p.insert == Insert::botName) s += st.profile.botName;
  s += p.after;
  return s;
}

}  // namespace mervo
