/*
 * Fills the named values of a reply pattern, copying the literal text between them. render relies
 * on a pattern that wellFormed accepts, as it looks for each closing brace without a check.
 */
#include "state/reply_choice.h"

namespace mervo {

void render(std::string& out, std::string_view pattern, const Inserts& values) {
  out.clear();
  std::size_t i = 0;
  while (i < pattern.size()) {
    const std::size_t open = pattern.find('{', i);
    if (open == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    out.append(pattern.substr(i, open - i));
    const std::size_t close = pattern.find('}', open);
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    for (const auto& n : detail::kInsertNames)
      if (n.name == name) out.append(values.*n.value);
    i = close + 1;
  }
}

// The result holds views, so it serves only while those texts stay unchanged.
Inserts insertsOf(const ChatState& st) {
  Inserts v;
  v.user = st.run.userName;
  v.bot = st.profile.botName;
  v.subject = st.turn.subjectText;
  return v;
}

}  // namespace mervo
