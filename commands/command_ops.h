// The operations every command shares besides the console conventions:
// the reply to an unknown command and the hand-off to other programs.
#pragma once

#include <string>
#include <string_view>

#include "state/chat_state.h"
#include "state/conventions.h"
#include "state/reply_choice.h"

namespace mervo::commands {

// The reply to a line that names no command; also ends the confirmations
// whose answer is neither yes nor no.
void unknownCommandReply(ChatState& st);

// The programs of this system the commands start.
inline const std::string kCompanionProgram = "kavi";
inline const std::string kSetupProgram = "mervo-setup";

// Writes the mode word into kavi.cfg and runs the companion until it ends.
void runCompanion(ChatState& st, std::string_view mode);

// Runs a program of this system and waits for it. One that cannot be
// started is told on the next turn screen's bottom row, with the reason, as
// a failed save is ("Could not start kavi: No such file or directory");
// answers whether it ran.
bool runProgram(ChatState& st, const std::string& program);

// Deletes a file of the current folder; a missing one gets the message a
// command interpreter gives, and the command goes on.
void deleteFile(ChatState& st, const std::string& name);

}  // namespace mervo::commands
