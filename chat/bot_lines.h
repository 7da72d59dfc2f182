// The start-up and farewell lines are reply patterns of the engine's kind.
#pragma once

#include <string>
#include <string_view>

#include "chat/chat_state.h"
#include "replies/engine.h"

namespace mervo {

// The pattern with the names and values of the state filled in.
inline std::string withNames(std::string_view pattern, const ChatState& st) {
  std::string out;
  render(out, pattern, insertsOf(st));
  return out;
}

}  // namespace mervo
