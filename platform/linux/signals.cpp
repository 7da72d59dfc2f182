#include "platform/linux/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/linux/linux.h"
#include "platform/linux/plain.h"
#include "platform/linux/terminal_modes.h"

namespace mervo::platform {

namespace {

// What the handlers note, where they can reach it: the signal to end that
// has come and its wake-up pipe; the terminal's events and theirs; whether
// the full screen is shown.
struct Noted {
  volatile sig_atomic_t endSignal = 0;
  int endPipe[2] = {-1, -1};
  std::atomic<int> events{0};
  int eventPipe[2] = {-1, -1};
  volatile sig_atomic_t fullScreen = 0;
};
static_assert(std::atomic<int>::is_always_lock_free, "the handlers set the events");
Noted gNoted;

void openPipe(int (&pipe)[2]) {
  if (pipe[0] < 0 && ::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) pipe[0] = pipe[1] = -1;
}

void wake(int fd) {
  if (fd < 0) return;
  const char byte = 0;
  ssize_t ignored = ::write(fd, &byte, 1);
  (void)ignored;
}

void drain(int fd) {
  char bytes[64];
  while (fd >= 0 && ::read(fd, bytes, sizeof bytes) > 0) {
  }
}

void noteSignal(int sig) {
  if (gNoted.endSignal == 0) gNoted.endSignal = sig;
}

// The deadline passed with the terminal still not given back: its modes at
// least are put back (that never waits for the output), then the process
// ends as the signal asked.
extern "C" void onGiveBackDeadline(int) {
  giveShellModesBackFromSignal();
  endAsKilledBy(gNoted.endSignal ? static_cast<int>(gNoted.endSignal) : SIGTERM);
}

// A program that ends at once: while the full screen is shown its waits
// end it; otherwise nothing of the terminal is ours to give back but the
// modes, and the signal ends the process as it would have.
extern "C" void onEndAtOnce(int sig) {
  const int savedErrno = errno;
  noteSignal(sig);
  if (gNoted.fullScreen) {
    wake(gNoted.endPipe[1]);
    errno = savedErrno;
    return;
  }
  armGiveBackDeadline();
  giveShellModesBackFromSignal();
  endAsKilledBy(sig);
}

// The main flow saves and ends. The line form's output goes to /dev/null
// from the write under way or the next one, so that a reader that takes
// nothing cannot keep the main flow from the save (the full screen's
// writes wait on the wake-up pipe themselves).
extern "C" void onEndFromMainFlow(int sig) {
  const int savedErrno = errno;
  noteSignal(sig);
  detachPlainOutput();
  wake(gNoted.endPipe[1]);
  errno = savedErrno;
}

extern "C" void onTerminalEvent(int sig) {
  const int savedErrno = errno;
  gNoted.events.fetch_or(sig == SIGTSTP ? kStopAsked : sig == SIGWINCH ? kResized : kContinued);
  wake(gNoted.eventPipe[1]);
  errno = savedErrno;
}

}  // namespace

void catchSignalsToEnd(SignalHandling handling) {
  openPipe(gNoted.endPipe);
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  for (int sig : kEndSignals) sigaddset(&sa.sa_mask, sig);
  // Blocking calls go on (a save); the waits sleep on the wake-up pipe as
  // well, or let the signals in only while they sleep, so they end at once.
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = handling == SignalHandling::fromMainFlow ? onEndFromMainFlow : onEndAtOnce;
  for (int sig : kEndSignals) sigaction(sig, &sa, nullptr);
  // A write past the file-size limit fails with EFBIG instead of killing us.
  signal(SIGXFSZ, SIG_IGN);
}

int pendingEndSignal() { return gNoted.endSignal; }

void noteEndSignal(int sig) { noteSignal(sig); }

int endSignalWakeFd() { return gNoted.endPipe[0]; }

void drainEndSignalWake() { drain(gNoted.endPipe[0]); }

void catchTerminalEvents(bool catchStop) {
  openPipe(gNoted.eventPipe);
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = onTerminalEvent;
  sigaction(SIGWINCH, &sa, nullptr);
  sigaction(SIGCONT, &sa, nullptr);
  if (!catchStop) sa.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &sa, nullptr);
}

int takeTerminalEvents() { return gNoted.events.exchange(0); }

int terminalEventWakeFd() { return gNoted.eventPipe[0]; }

void drainTerminalEventWake() { drain(gNoted.eventPipe[0]); }

void stopAsAsked() {
  struct sigaction byDefault {
  }, ours{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &ours);
  sigset_t stop, old;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, &old);
  ::kill(::getpid(), SIGTSTP);
  // Here the process is stopped until it is continued (a job whose shell
  // is gone is not stopped at all).
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

void setFullScreenShown(bool shown) { gNoted.fullScreen = shown ? 1 : 0; }

void endAsKilledBy(int sig) {
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);  // a signal whose default action does not end the process
}

void armGiveBackDeadline() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onGiveBackDeadline;
  sigaction(SIGALRM, &sa, nullptr);
  alarm((kGiveBackMs + 999) / 1000);
}

}  // namespace mervo::platform
