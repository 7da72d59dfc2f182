// The conversation core: set-up, the turn loop, start-up and shutdown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/profile_file.h"
#include "state/chat_state.h"

namespace mervo {

// How a chat ended, for main to end the process with: the exit status and
// the lines for standard error, which main shows once the terminal is given
// back. After something the chat cannot go on from (no usable profile,
// memory ran out) the lines say what happened and which files were not
// saved, and the status is 1. A chat a signal ended (bySignal) has saved
// what it could and ends as killed by the signal; its lines name the files
// that could not be saved.
struct ChatEnd {
  int status = 0;
  std::vector<std::string> report = {};
  bool bySignal = false;
};

// The exit status of a chat that ended, but with files it could not save.
inline constexpr int kUnsavedExitStatus = 3;
// The exit status when standard output could not be written (a full disk);
// the files were saved first.
inline constexpr int kOutputFailedExitStatus = 4;

// The program's entry: creates the one ChatState and runs the chat to its
// end, which it answers.
ChatEnd chatMain(platform::Services& services);

// Set-up, start-up and the turn loop on a state the caller made (tests make
// theirs on the fakes), to the end of the chat. A signal or a failure
// leaves it as the exception that told it, which chatMain turns into the
// end.
ChatEnd runChat(ChatState& st);

// The turn loop alone, from its first pass on; answers the exit status of
// shutDown.
int runTurns(ChatState& st);

// Answers st.turn.inputLine through the reply engine and carries out what the
// engine leaves to do: a command, or the end of the chat through shutDown,
// whose exit status it then answers.
[[nodiscard]] std::optional<int> answerLine(ChatState& st);

// Carries out the command in st.turn.inputLine, and the end of the chat when
// the command asks for it, answering its exit status.
[[nodiscard]] std::optional<int> carryOutCommand(ChatState& st);

// Clears what the answered line left in the turn: a full capture ring is cut
// back by 10, and the capture mark and the input line are cleared.
void clearTurn(ChatState& st);

// Loads the memory and greets; answers the end when the chat ends here (no
// usable profile, or the input ended before a name).
[[nodiscard]] std::optional<ChatEnd> startUp(ChatState& st);

// The end of a start without a usable profile: the message and a key wait on
// the screen, then the end with the lines that say why and what to do.
// Nothing has been loaded or written.
ChatEnd stopWithoutProfile(ChatState& st, const records::ProfileLoad& load);

// The whole run in a folder whose profile was found unusable before the
// folder was locked: "Loading.." and stopWithoutProfile.
ChatEnd chatWithoutProfile(platform::Services& services, const records::ProfileLoad& load);

// Saves and says the farewell; answers the exit status: 0, or
// kUnsavedExitStatus when a file could not be saved.
[[nodiscard]] int shutDown(ChatState& st);

// Writes what the end of a run writes (botsetup, timedate, the history file,
// sterm.s, learn.cfg, by the same rules), with nothing on the screen.
void saveForEnd(ChatState& st);

// The end after a signal: saves as shutDown would, once and only a memory
// that start-up loaded, and answers the end by the signal with the list of
// files that could not be saved.
ChatEnd signalEnd(ChatState& st);

// The five banner rows of the turn screen and the six of the welcome box,
// in code page 437.
const std::string (&turnBanner())[5];
const std::string (&welcomeBox())[6];

}  // namespace mervo
