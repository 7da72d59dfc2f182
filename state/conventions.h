// The console conventions every part of the chat program shares: the status
// line, the pick of a choice, key waits, the two prompt forms and the paged
// listing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "state/chat_state.h"

namespace mervo {

// r = floor(u * n) for a fresh uniform u.
int pickChoice(ChatState& st, int n);

// The status line the engine and the save routine show on row 10.
void showStatusLine(ChatState& st);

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

}  // namespace mervo
