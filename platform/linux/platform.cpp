// The real services wired together.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/linux/linux.h"
#include "platform/linux/signals.h"

namespace mervo::platform {

namespace {

// Gives the terminal back, within the deadline once a signal to end has come.
void giveTerminalBack() {
  // Armed before the release, so that the deadline covers the release itself, which may have to
  // wait on the terminal.
  if (pendingEndSignal()) armGiveBackDeadline();
  releaseFullScreenTerminal();
}

class ExitProcess : public ProcessControl {
 public:
  [[noreturn]] void endProcess(int status) override {
    // std::exit destroys no automatic objects, so a platform held in a local variable up the stack
    // does not get to its destructor; the terminal is given back here instead.
    giveTerminalBack();
    std::fflush(nullptr);
    std::exit(status);
  }

  [[noreturn]] void endAfterSignal(const std::vector<std::string>& report) override {
    giveTerminalBack();
    for (const std::string& line : report) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(nullptr);
    // With no signal pending, pendingEndSignal answers 0 and the process ends as if by SIGTERM.
    endAsKilledBy(pendingEndSignal() ? pendingEndSignal() : SIGTERM);
  }
};

class FullScreenPlatform final : public LinuxPlatform {
 public:
  FullScreenPlatform(SignalHandling handling, std::optional<std::uint32_t> seed)
      : terminal_(makeFullScreenTerminal(handling)),
        console_(*terminal_),
        random_(XoshiroRandom::startedFrom(seed)),
        speaker_(*terminal_),
        runner_(*terminal_),
        services_{console_, clock_, random_, speaker_, files_, search_, runner_} {
    catchSignalsToEnd(handling);
  }

  ~FullScreenPlatform() override { releaseFullScreenTerminal(); }

  Services& services() override { return services_; }

 private:
  // Declared first because console_, speaker_ and runner_ are built from it. Members are built in
  // this order and destroyed in reverse, so services_, built from the others, stays last.
  std::unique_ptr<TerminalDevice> terminal_;
  ScreenConsole console_;
  SystemClock clock_;
  XoshiroRandom random_;
  ConsoleSpeaker speaker_;
  SparingFiles files_;
  FolderSearch search_;
  SpawnRunner runner_;
  Services services_;
};

}  // namespace

void openStandardStreams() {
  // Going upwards matters: open answers the lowest free descriptor, so with 0 and 1 already in
  // place a closed 2 is the one it gets.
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

ProcessControl& exitingProcess() {
  static ExitProcess process;
  return process;
}

std::unique_ptr<LinuxPlatform> makeFullScreenPlatform(SignalHandling handling,
                                                      std::optional<std::uint32_t> seed) {
  return std::make_unique<FullScreenPlatform>(handling, seed);
}

}  // namespace mervo::platform
