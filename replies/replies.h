// The reply engine: turns the input line into the reply slot.
#pragma once

#include <string_view>

#include "chat/chat_state.h"

namespace mervo {

// The engine's only entry. Answers st.inputLine by writing st.reply or leaving
// it unchanged; may run a command or end the process through shutDown.
void replyToLine(ChatState& st);

// The second half of the pipeline; called only by replyToLine.
void replySecondPass(ChatState& st);

// r = floor(u * n) for a fresh uniform u.
int pickChoice(ChatState& st, int n);

}  // namespace mervo
