// The operations every command shares: reply picks, key waits, the two
// prompt forms, the paged listing, and the hand-off to other programs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "chat/chat_state.h"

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

// Waits until a key is pressed and takes it; nothing is printed.
void waitForKey(ChatState& st);

// Prints the prompt and reads a whole line, which may be empty.
void promptLine(ChatState& st, std::string_view prompt, std::string& text);

enum class Mark : bool { none, question };

// Prints the prompt (and "? " with the mark) and reads one field: outer
// spaces dropped, surrounding double quotes removed. A line with a second
// field, or a number field that holds no number, gets "Redo from start" and
// the question again. An empty answer gives the empty text or 0.
void promptField(ChatState& st, std::string_view prompt, Mark mark, std::string& text);
void promptField(ChatState& st, std::string_view prompt, Mark mark, float& number);

// Writes entries 1 to count through writeEntry, with a "---- <more> ----"
// line in a random colour and a key wait after every tenth. Escape at a wait
// leaves the listing there, and the caller closes it as at its end.
void listPaged(ChatState& st, int count, const std::function<void(int)>& writeEntry);

// The colour of one listed pair: floor(u * 16) + 2, with 17 shown as 1.
int pairColour(ChatState& st);

// Closes a listing: the done line in yellow, an empty line and
// "<Press any key to Continue>" in red, then a key wait.
void closeListing(ChatState& st, std::string_view doneLine);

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
