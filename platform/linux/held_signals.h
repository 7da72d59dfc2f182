// Holding the signals to end back outside a wait, so that none is lost.
#pragma once

#include <signal.h>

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

}  // namespace mervo::platform
