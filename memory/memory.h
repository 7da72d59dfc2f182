// Loading and writing the chat program's files, and the state save.
// A failing file operation is skipped silently: targets not read keep their
// values. Readers stop at the end of a file and at a table's capacity, and a
// count read from a file never names more records than were read whole.
#pragma once

#include <string>
#include <vector>

#include "records/profile_file.h"
#include "state/chat_state.h"

namespace mervo::memory {

void loadTimeDate(ChatState& st);
platform::FileResult writeTimeDate(ChatState& st);

// The two-pass loaders of sterm.s and learn.cfg. An unreadable learn.cfg
// leaves the table as it was.
void loadSterm(ChatState& st);
void loadLearn(ChatState& st);
// The second pass of the learn.cfg loader alone.
void readLearnBack(ChatState& st);

// sterm.s with count records (the count as fields 3 and 4); learn.cfg with
// count records.
platform::FileResult writeSterm(ChatState& st);
platform::FileResult writeLearn(ChatState& st);

// The history file of a user: the lower-case name made safe as a file name
// in the current folder (no path, not hidden, bounded length) plus ".h".
std::string historyFileName(const std::string& userName);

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
// One record a pair for pairs 1 to UserHistory's count.
platform::FileResult writeHistory(ChatState& st, const std::string& time, const std::string& date);

// Records the outcome of writing a file: a failure is told on the next turn
// screen and puts the file on the list of unsaved files; a success takes it
// off. Answers success.
bool noteWrite(ChatState& st, const std::string& name, platform::FileResult result);
// The same for removing a file; one that was not there counts as removed.
bool noteRemoval(ChatState& st, const std::string& name, platform::FileResult result);
// The lines of the unsaved files, in the order they failed:
// "Could not save <name>: <reason>".
std::vector<std::string> unsavedReport(const ChatState& st);
// The one line that tells the fresh failures, files that failed alike
// named together: "Could not save botsetup, learn.cfg: Permission denied".
std::string failureNotice(const ChatState& st);

// Writes botsetup, sterm.s and learn.cfg from the state, reads back the
// profile and the facts that were written, and warns about a full table. A
// file that could not be written is not read back: the state keeps what the
// user gave it.
void saveState(ChatState& st);

}  // namespace mervo::memory
