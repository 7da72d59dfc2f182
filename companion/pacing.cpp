#include "companion/pacing.h"

#include <algorithm>
#include <cmath>

namespace mervo::companion {

PaceResult runPaced(platform::Clock& clock, platform::TerminalDevice& device, Pace pace,
                    const std::function<bool()>& step, const std::function<void()>& redraw) {
  // Whole steps per thousand seconds (a million milliseconds), so that the
  // schedule is exact and a pause never wakes just before its step is due.
  const std::int64_t stepsPerKilosecond =
      std::max<std::int64_t>(1, std::llround(pace.stepsPerSecond * 1000.0));
  // No more than a tenth of a second of steps at one go.
  const long maxBatch = std::max(1L, std::lround(pace.stepsPerSecond / 10.0));
  // A device without cells shows no stage: one step, and it is over.
  if (device.rows() == 0 || device.cols() == 0) {
    step();
    PaceResult once;
    once.steps = 1;
    return once;
  }
  const std::int64_t start = clock.monotonicMs();
  std::int64_t lastRedraw = start - kRedrawMs;
  long scheduled = 0;  // steps whose time has been reached, run or skipped
  bool dirty = false;
  PaceResult result;
  for (;;) {
    const std::int64_t now = clock.monotonicMs();
    const long due = 1 + static_cast<long>((now - start) * stepsPerKilosecond / 1000000);
    if (due - scheduled > maxBatch) scheduled = due - maxBatch;
    bool complete = false;
    while (scheduled < due && !complete) {
      ++scheduled;
      ++result.steps;
      dirty = true;
      complete = !step();
    }
    const std::int64_t after = clock.monotonicMs();  // the steps took time too
    if (dirty && (complete || after - lastRedraw >= kRedrawMs)) {
      redraw();
      ++result.redraws;
      lastRedraw = after;
      dirty = false;
    }
    if (complete) return result;
    const std::int64_t nextStep =
        start + (scheduled * 1000000 + stepsPerKilosecond - 1) / stepsPerKilosecond;
    const std::int64_t wake = std::max(nextStep, lastRedraw + kRedrawMs);
    const int waitMs = static_cast<int>(std::clamp<std::int64_t>(wake - after, 0, 1000));
    if (!pace.keyEnds) {
      device.pause(waitMs);
    } else if (device.takeKey(waitMs) != platform::kNoKey) {
      result.keyEnded = true;
      return result;
    }
  }
}

}  // namespace mervo::companion
