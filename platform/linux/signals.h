// The signals a program of this system takes: those that ask it to end
// (linux.h) and those that concern the full-screen terminal. Every handler
// only notes the signal and writes a byte on a wake-up pipe; the main flow
// stops, resumes, redraws and ends, from any wait that sleeps on the pipe.
#pragma once

namespace mervo::platform {

// What happened to the terminal since the main flow last looked.
enum TerminalEvent : int {
  kStopAsked = 1,  // Ctrl-Z (SIGTSTP)
  kResized = 2,    // SIGWINCH
  kContinued = 4,  // SIGCONT, after a stop by anyone
};

// From now on SIGTSTP, SIGWINCH and SIGCONT are noted for the main flow;
// with false, SIGTSTP stops the process at once again (while a child owns
// the terminal, which the stop of the whole job must not wait for).
void catchTerminalEvents(bool catchStop);
// The events noted since the last call; clears them.
int takeTerminalEvents();
// Readable when an event has been noted; a wait that found it readable
// empties it.
int terminalEventWakeFd();
void drainTerminalEventWake();
// Stops the process as Ctrl-Z would have, and returns once it is
// continued.
void stopAsAsked();

// Whether the full screen owns the terminal: then the signals to end of a
// program that ends at once are noted like the others, and the terminal's
// waits end the program after giving the terminal back.
void setFullScreenShown(bool shown);

// Ends the process as the signal would have (its status says so).
[[noreturn]] void endAsKilledBy(int sig);

// Once a signal to end has come, the terminal is given back within this
// long; after it the shell's modes are put back and the process ends.
inline constexpr int kGiveBackMs = 1000;
void armGiveBackDeadline();

}  // namespace mervo::platform
