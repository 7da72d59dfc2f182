// The real services wired together, and the signals that must not leave the
// terminal in curses' hands.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/linux.h"

namespace mervo::platform {

void restoreTerminalFromSignal();  // linux_terminal.cpp

namespace {

class ExitProcess : public ProcessControl {
 public:
  [[noreturn]] void endProcess() override {
    // std::exit does not unwind the stack, so a platform held by a local variable would not run
    // its destructor; the terminal is released here instead.
    releaseCursesTerminal();
    std::fflush(nullptr);
    std::exit(0);
  }
};

extern "C" void onFatalSignal(int sig) {
  restoreTerminalFromSignal();
  // With the default action back, the raised signal ends the process as that signal, which the
  // parent can see in the wait status. It stays blocked while this handler runs, so it takes
  // effect on return.
  signal(sig, SIG_DFL);
  raise(sig);
}

void catchFatalSignals() {
  struct sigaction sa{};
  sa.sa_handler = onFatalSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

class RealPlatform final : public LinuxPlatform {
 public:
  RealPlatform()
      : terminal_(makeCursesTerminal()),
        console_(*terminal_),
        speaker_(*terminal_),
        runner_(*terminal_),
        services_{console_, clock_, random_, speaker_, files_, search_, runner_, process_} {
    catchFatalSignals();
  }

  ~RealPlatform() override { releaseCursesTerminal(); }

  Services& services() override { return services_; }

 private:
  // Members are built in this order: terminal_ must precede the console, speaker and runner that
  // are given it, and services_ comes last because it is built from the others.
  std::unique_ptr<TerminalDevice> terminal_;
  Console console_;
  SystemClock clock_;
  XoshiroRandom random_;
  ConsoleSpeaker speaker_;
  FolderFiles files_;
  FolderSearch search_;
  SpawnRunner runner_;
  ExitProcess process_;
  Services services_;
};

}  // namespace

std::unique_ptr<LinuxPlatform> makeLinuxPlatform() { return std::make_unique<RealPlatform>(); }

}  // namespace mervo::platform
