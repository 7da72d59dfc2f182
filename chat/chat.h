// The conversation core: set-up, the turn loop, start-up and shutdown.
#pragma once

#include "chat/chat_state.h"

namespace mervo {

// The program's entry: creates the one ChatState and runs the chat. Never
// returns; the process ends in shutDown or at the start-up error stop.
[[noreturn]] void chatMain(platform::Services& services);

// Set-up, start-up and the turn loop on a state the caller made (tests make
// theirs on the fakes). Never returns.
[[noreturn]] void runChat(ChatState& st);

// One pass of the turn loop from its step 1 or 2 through the prompt and the
// engine call; exposed so tests can drive the loop a pass at a time.
void turnPass(ChatState& st, bool afterKey);

void startUp(ChatState& st);

// Saves, says the farewell and ends the process.
[[noreturn]] void shutDown(ChatState& st);

// The status line the engine and the save routine show on row 10.
void showStatusLine(ChatState& st);

}  // namespace mervo
