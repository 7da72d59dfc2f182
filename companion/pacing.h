// Runs an animated stage at a steady pace by the clock, whatever the
// machine: model steps at a fixed rate, redraws at most 30 times a second,
// and every pause blocks with a timeout (on the terminal when a key ends
// the stage).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/services.h"

namespace mervo::companion {

constexpr int kRedrawMs = 34;  // at most 30 redraws a second

struct Pace {
  double stepsPerSecond;
  // A key read during a pause ends the stage (and is taken); otherwise the
  // pauses read no keys, which stay for whoever reads next.
  bool keyEnds = true;
};

struct PaceResult {
  bool keyEnded = false;
  long steps = 0;
  int redraws = 0;
};

// The first step runs at once, the later ones as the clock comes due; a
// machine that falls behind skips ahead rather than running a burst of
// late steps. `step` answers false when the stage is complete; `redraw`
// shows the model. Ends when a pause reads a key (the key is taken) or
// after the step that completes the stage, which is always shown. On a
// device without cells (a stream of lines) the first step is the only one.
PaceResult runPaced(platform::Clock& clock, platform::TerminalDevice& device, Pace pace,
                    const std::function<bool()>& step, const std::function<void()>& redraw);

}  // namespace mervo::companion
