// The operations every command shares besides the console conventions:
// reply picks and the hand-off to other programs.
#pragma once

#include <string>
#include <string_view>

#include "state/chat_state.h"
#include "state/conventions.h"

namespace mervo::commands {

// A value inserted between the two pieces of a reply text.
enum class Fill : unsigned char { none, userName, subjectText };

// The text bound to one value r of a pick.
struct ReplyText {
  int r = -1;  // unused rows of a pick bind no value
  std::string_view before;
  Fill fill = Fill::none;
  std::string_view after = {};
};

// A random reply: r = pickChoice(n); the text bound to r goes into the reply
// slot. Values of r without a text leave the slot as it was.
struct ReplyPick {
  static constexpr int maxTexts = 10;
  int n;
  ReplyText texts[maxTexts];
};

void pickReply(ChatState& st, const ReplyPick& pick);

// The reply to a line that names no command; also ends the confirmations
// whose answer is neither yes nor no.
void unknownCommandReply(ChatState& st);

// The programs of this system the commands start.
inline const std::string kCompanionProgram = "kavi";
inline const std::string kSetupProgram = "mervo-setup";

// Writes the mode word into kavi.cfg and runs the companion until it ends.
void runCompanion(ChatState& st, std::string_view mode);

// Runs a program of this system and waits for it; one that cannot be started
// gets the message a command interpreter gives, and the command goes on.
void runProgram(ChatState& st, const std::string& program);

// Deletes a file of the current folder; a missing one gets the message a
// command interpreter gives, and the command goes on.
void deleteFile(ChatState& st, const std::string& name);

}  // namespace mervo::commands
