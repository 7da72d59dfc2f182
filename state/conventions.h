// The console conventions every part of the chat program shares: the status
// line, the pick of a choice, the two prompt forms and the paged
// listing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "state/chat_state.h"

namespace mervo {

// r = floor(u * n) for a fresh uniform u.
int pickChoice(ChatState& st, int n);

// A line in the bot's voice: "<name> " and the text.
std::string botLine(const ChatState& st, std::string_view text);

// The status line the engine and the save routine show on row 10.
void showStatusLine(ChatState& st);

// The prompt of the user's own line in the commands: it only shows where to
// type, so a stream of lines shows it to a person at a terminal only.
inline constexpr std::string_view kYouPrompt = "<you> ";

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

// How a numbered listing shows. Each entry is drawn in entryColour (or a
// pairColour of its own) as one line per label: the number in screen form,
// the label and the entry's text for that line.
enum class ListingEnd : bool {
  pressAnyKey,  // an empty line and "<Press any key to Continue>" in red
  pressAKey,    // "Press a Key." under the done line
};
inline constexpr int kPairColour = -1;
inline constexpr std::string_view kDoneLine =
    "-------------------------- <Done> -----------------------------";
struct ListingForm {
  std::string_view heading = {};  // the bot's line above the entries; empty: none
  int headingColour = 15;
  bool gapAfterHeading = false;
  int entryColour = kPairColour;
  std::string_view labels[2] = {": ", {}};  // an empty second label: one line
  std::string_view doneLine = kDoneLine;    // in yellow, then a key wait
  ListingEnd end = ListingEnd::pressAnyKey;
};

// Shows entries 1 to count paged as listPaged does; entryText(i, line) gives
// the text of line 0 or 1 of entry i.
void showListing(ChatState& st, const ListingForm& form, int count,
                 const std::function<std::string(int, int)>& entryText);

}  // namespace mervo
