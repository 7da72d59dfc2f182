// Writing the chat program's files from the state, and the periodic save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/chat_state.h"

namespace mervo::memory {

platform::FileResult writeTimeDate(ChatState& st);

// Writes the mode word the companion reads into kavi.cfg, noting a failure.
void saveModeWord(ChatState& st, std::string_view word);

// sterm.s with count records (the count as fields 3 and 4); learn.cfg with
// count records.
platform::FileResult writeSterm(platform::Files& files, const StermTable& t);
platform::FileResult writeLearn(platform::Files& files, const LearnTable& t);

// Writes sterm.s, noting a failure, when the short-term memory holds pairs;
// an empty one leaves the file as it is. Answers whether it was written.
bool saveSterm(ChatState& st);

// Writes learn.cfg, noting a failure, when the taught facts hold pairs; no
// read-back. Answers whether it was written.
bool saveLearn(ChatState& st);

// Writes botsetup from the profile, noting a failure; answers success. A
// profile that is not usable is not written.
bool saveProfile(ChatState& st);

// One record a pair for pairs 1 to UserHistory's count.
platform::FileResult writeHistory(ChatState& st, const std::string& time, const std::string& date);

// Writes botsetup, sterm.s and learn.cfg from the state, reads back the
// profile and the facts that were written, and warns about a full table. A
// file that could not be written is not read back: the state keeps what the
// user gave it.
void saveState(ChatState& st);

// The save of every fifth pass of the turn loop. On streamed input it waits
// for the input to pause: saveAtPause writes the files that fell due
// without a word, and saveState follows at the next pass (costing no disk
// write when nothing changed); when the input does not pause for
// kLongestSaveDelayMs, saveState runs at the pass that finds it late.
// Elsewhere it does saveState's work at once, without the status line: the
// turn loop runs it once the turn's reply is out, when a key would find
// the turn screen, unless a table is full (warnsOfFullTable), whose
// warning waits for a key ahead of the turn screen.
inline constexpr std::int64_t kLongestSaveDelayMs = 1000;
void periodicSave(ChatState& st);
bool warnsOfFullTable(const ChatState& st);
// Where the turn loop waits for the next line: writes the waiting save's
// files (botsetup, sterm.s, learn.cfg) without a word when the input has
// paused, which it asks the console (a wait of a moment at most).
void saveAtPause(ChatState& st);
// At every pass of the turn loop: saveState when the waiting save was
// written by a pause or is late.
void catchUpSave(ChatState& st);
// At every pass of the turn loop once the turn screen is drawn: the
// periodic save when it fell due with the pass (due), then catchUpSave. The
// screen goes to the terminal before anything is written, so that no save
// holds up a reply, and the save is done before the next prompt takes a key.
void saveOnceAnswered(ChatState& st, bool due);
// Forgets a waiting save: the caller saves every file itself.
void dropDeferredSave(ChatState& st);

}  // namespace mervo::memory
