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

// The turn loop alone, from its first pass on.
[[noreturn]] void runTurns(ChatState& st);

void startUp(ChatState& st);

// Saves, says the farewell and ends the process.
[[noreturn]] void shutDown(ChatState& st);

// The status line the engine and the save routine show on row 10.
void showStatusLine(ChatState& st);

// The five banner rows of the turn screen and the six of the welcome box,
// in code page 437.
const std::string (&turnBanner())[5];
const std::string (&welcomeBox())[6];

}  // namespace mervo
