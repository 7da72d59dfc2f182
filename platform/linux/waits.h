// What the waits of the line form and of the program runner share.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include "platform/linux/linux.h"

namespace mervo::platform {

// While it lives, the signals to end are blocked but inside the waits that
// take waitMask (ppoll): one that comes between a look at pendingEndSignal
// and the sleep wakes the sleep instead of being lost. When `held` is
// false, nothing is blocked and waitMask is the mask as it is.
class HeldEndSignals {
 public:
  explicit HeldEndSignals(bool held = true) {
    sigset_t ends;
    sigemptyset(&ends);
    if (held)
      for (int sig : kEndSignals) sigaddset(&ends, sig);
    sigprocmask(SIG_BLOCK, &ends, &old_);
    waitMask_ = old_;
    if (held)
      for (int sig : kEndSignals) sigdelset(&waitMask_, sig);
  }
  ~HeldEndSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  HeldEndSignals(const HeldEndSignals&) = delete;
  HeldEndSignals& operator=(const HeldEndSignals&) = delete;

  const sigset_t& waitMask() const { return waitMask_; }

 private:
  sigset_t old_, waitMask_;
};

// Whether the program started has ended; it is not reaped.
inline bool childHasEnded(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

}  // namespace mervo::platform
