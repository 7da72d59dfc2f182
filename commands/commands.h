// The slash commands.
#pragma once

#include "state/chat_state.h"

namespace mervo {

// Carries out the command in st.turn.inputLine (already lower-cased). Answers true
// when the command is the end of the chat, which the caller then carries out.
[[nodiscard]] bool runCommand(ChatState& st);

}  // namespace mervo
