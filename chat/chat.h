// The conversation core: set-up, the turn loop, start-up and shutdown.
#pragma once

#include <string>
#include <vector>

#include "records/profile_file.h"
#include "state/chat_state.h"

namespace mervo {

// Thrown out of chatMain when something happened that the chat cannot go on
// from (no usable profile, memory ran out): what could be saved has been
// saved, and the lines say what happened and which files were not saved.
// The caller gives the terminal back before it shows them and ends with
// status 1.
struct ChatFailed {
  std::vector<std::string> report;
  int status = 1;  // the exit status
};

// The exit status of a chat that ended, but with files it could not save.
inline constexpr int kUnsavedExitStatus = 3;
// The exit status when standard output could not be written (a full disk);
// the files were saved first.
inline constexpr int kOutputFailedExitStatus = 4;

// The program's entry: creates the one ChatState and runs the chat. Never
// returns; the process ends in shutDown or at the start-up error stop, or
// ChatFailed is thrown.
[[noreturn]] void chatMain(platform::Services& services);

// Set-up, start-up and the turn loop on a state the caller made (tests make
// theirs on the fakes). Never returns.
[[noreturn]] void runChat(ChatState& st);

// The turn loop alone, from its first pass on.
[[noreturn]] void runTurns(ChatState& st);

// Answers st.turn.inputLine through the reply engine and carries out what the
// engine leaves to do: a command, or the end of the chat through shutDown.
void answerLine(ChatState& st);

// Carries out the command in st.turn.inputLine, and the end of the chat when the
// command asks for it.
void carryOutCommand(ChatState& st);

// Clears what the answered line left in the turn: a full capture ring is cut
// back by 10, and the capture mark and the input line are cleared.
void clearTurn(ChatState& st);

void startUp(ChatState& st);

// The end of a start without a usable profile: the message and a key wait on
// the screen, then ChatFailed with the lines that say why and what to do.
// Nothing has been loaded or written.
[[noreturn]] void stopWithoutProfile(ChatState& st, const memory::ProfileLoad& load);

// The whole run in a folder whose profile was found unusable before the
// folder was locked: "Loading.." and stopWithoutProfile.
[[noreturn]] void chatWithoutProfile(platform::Services& services, const memory::ProfileLoad& load);

// Saves, says the farewell and ends the process.
[[noreturn]] void shutDown(ChatState& st);

// Writes what the end of a run writes (botsetup, timedate, the history file,
// sterm.s, learn.cfg, by the same rules), with nothing on the screen.
void saveForEnd(ChatState& st);

// The end after a signal: saves as shutDown would, once and only a memory
// that start-up loaded, then ends as killed by the signal, with the list of
// files that could not be saved on standard error.
[[noreturn]] void endAfterSignal(ChatState& st);

// The five banner rows of the turn screen and the six of the welcome box,
// in code page 437.
const std::string (&turnBanner())[5];
const std::string (&welcomeBox())[6];

}  // namespace mervo
