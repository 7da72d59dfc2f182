// The slash commands.
#pragma once

#include "chat/chat_state.h"

namespace mervo {

// Carries out the command in st.inputLine (already lower-cased).
void runCommand(ChatState& st);

}  // namespace mervo
