// Loading the chat program's files into the state. A file that cannot be read
// is skipped: targets not read keep their values. Readers stop at the end of
// a file and at a table's capacity, and a count read from a file never names
// more records than were read whole. A file not taken in whole is told, and
// kept aside before it is replaced (write_notes.h).
#pragma once

#include <string>

#include "state/chat_state.h"

namespace mervo::memory {

void loadTimeDate(ChatState& st);

// The two-pass loaders of sterm.s and learn.cfg. An unreadable learn.cfg
// leaves the table as it was.
void loadSterm(ChatState& st);
void loadLearn(ChatState& st);
// The second pass of the learn.cfg loader alone.
void readLearnBack(ChatState& st);

// The history file of a user: the lower-case name made safe as a file name
// in the current folder (no path, not hidden, bounded length) plus ".h".
// Different names give different files.
std::string historyFileName(const std::string& userName);

// A history file whose first record counts this many pairs or more is
// recalled, and read whole; a shorter one only for its first record.
constexpr float kRecalledHistory = 10;

struct HistoryHead {
  float count = 0;
  std::string time, date;
};
// First pass: the first record into slot 1 of both histories and head.
void readHistoryFirst(ChatState& st, HistoryHead& head);
// Second pass: records 1, 2, ... into slots 1, 2, ... until the record whose
// number reaches the count read from it (or the end, or slot 500). Answers
// the number of whole records read.
int readHistoryAll(ChatState& st, HistoryHead& head);

}  // namespace mervo::memory
