// The real services wired together, and the signals that ask the process to
// end: a hang-up, kill, Ctrl-C and Ctrl-\.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/linux/linux.h"

namespace mervo::platform {

// terminal.cpp; the last two are safe in a signal handler.
void restoreTerminalFromSignal();
void detachTerminalOutput();
void restoreTerminalModesFromSignal();
// plain.cpp; safe in a signal handler: a write of the line form's output
// that waits goes on into /dev/null.
void detachPlainOutput();

namespace {

volatile sig_atomic_t gPendingSignal = 0;
int gWakePipe[2] = {-1, -1};

// Once a signal to end has come, giving the terminal back may take this long
// at most: a terminal that takes no output (stopped, or nobody reads it)
// must not keep the process alive.
constexpr unsigned kGiveBackSeconds = 1;

[[noreturn]] void endAsKilledBy(int sig) {
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);  // a signal whose default action does not end the process
}

// The deadline passed with the terminal still not given back: its modes at
// least are put back (that never waits for the output), then the process
// ends as the signal asked.
extern "C" void onGiveBackDeadline(int) {
  restoreTerminalModesFromSignal();
  endAsKilledBy(gPendingSignal ? static_cast<int>(gPendingSignal) : SIGTERM);
}

void armGiveBackDeadline() {
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onGiveBackDeadline;
  sigaction(SIGALRM, &sa, nullptr);
  alarm(kGiveBackSeconds);
}

// Gives the terminal back, within the deadline once a signal to end has come.
void giveTerminalBack() {
  if (gPendingSignal) armGiveBackDeadline();
  releaseCursesTerminal();
}

class ExitProcess : public ProcessControl {
 public:
  [[noreturn]] void endProcess(int status) override {
    giveTerminalBack();
    std::fflush(nullptr);
    std::exit(status);
  }

  [[noreturn]] void endAfterSignal(const std::vector<std::string>& report) override {
    giveTerminalBack();
    for (const std::string& line : report) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(nullptr);
    endAsKilledBy(gPendingSignal ? static_cast<int>(gPendingSignal) : SIGTERM);
  }
};

extern "C" void onFatalSignal(int sig) {
  if (gPendingSignal == 0) gPendingSignal = sig;
  armGiveBackDeadline();
  restoreTerminalFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Notes the signal and wakes the key read; the main flow saves and ends.
// The output goes to /dev/null from now on (the line form's from the write
// under way or the next one), so that a write to a terminal or a reader that
// takes nothing cannot keep the main flow from the save.
extern "C" void onDeferredSignal(int sig) {
  const int savedErrno = errno;
  if (gPendingSignal == 0) gPendingSignal = sig;
  detachTerminalOutput();
  detachPlainOutput();
  if (gWakePipe[1] >= 0) {
    const char byte = 0;
    ssize_t ignored = ::write(gWakePipe[1], &byte, 1);
    (void)ignored;
  }
  errno = savedErrno;
}

void catchEndSignals(SignalHandling handling) {
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  if (handling == SignalHandling::fromMainFlow) {
    if (gWakePipe[0] < 0 && ::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
      gWakePipe[0] = gWakePipe[1] = -1;
    sa.sa_handler = onDeferredSignal;
    // Blocking calls go on (a save, the wait for a child); the key read
    // sleeps on the wake-up pipe as well, so it ends at once.
    sa.sa_flags = SA_RESTART;
    for (int sig : kEndSignals) sigaddset(&sa.sa_mask, sig);
  } else {
    sa.sa_handler = onFatalSignal;
  }
  for (int sig : kEndSignals) sigaction(sig, &sa, nullptr);
  // A write past the file-size limit fails with EFBIG instead of killing us.
  signal(SIGXFSZ, SIG_IGN);
}

class RealPlatform final : public LinuxPlatform {
 public:
  RealPlatform(SignalHandling handling, std::optional<std::uint32_t> seed)
      : terminal_(makeCursesTerminal(handling)),
        console_(*terminal_),
        random_(XoshiroRandom::startedFrom(seed)),
        speaker_(*terminal_),
        runner_(*terminal_),
        services_{console_, clock_, random_, speaker_, files_, search_, runner_, process_} {
    // After curses, whose own handlers these replace.
    catchEndSignals(handling);
  }

  ~RealPlatform() override { releaseCursesTerminal(); }

  Services& services() override { return services_; }

 private:
  std::unique_ptr<TerminalDevice> terminal_;
  Console console_;
  SystemClock clock_;
  XoshiroRandom random_;
  ConsoleSpeaker speaker_;
  SparingFiles files_;
  FolderSearch search_;
  SpawnRunner runner_;
  ExitProcess process_;
  Services services_;
};

}  // namespace

void openStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: this one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

int pendingEndSignal() { return gPendingSignal; }

void noteEndSignal(int sig) {
  if (gPendingSignal == 0) gPendingSignal = sig;
}

int endSignalWakeFd() { return gWakePipe[0]; }

void drainEndSignalWake() {
  char drain[64];
  while (gWakePipe[0] >= 0 && ::read(gWakePipe[0], drain, sizeof drain) > 0) {
  }
}

void catchSignalsToEnd(SignalHandling handling) { catchEndSignals(handling); }

ProcessControl& exitingProcess() {
  static ExitProcess process;
  return process;
}

std::unique_ptr<LinuxPlatform> makeLinuxPlatform(SignalHandling handling,
                                                 std::optional<std::uint32_t> seed) {
  return std::make_unique<RealPlatform>(handling, seed);
}

}  // namespace mervo::platform
