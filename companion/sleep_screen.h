// The sleep screen: the clock lines and a "z" wandering towards random
// targets until a key is pressed.
#pragma once

#include <string>
#include <string_view>

#include "companion/screens.h"

namespace mervo::companion {

constexpr double kSleepFramesPerSecond = 10;

// Positions and targets are rows 0..22 and columns 0..79; row 0 and
// column 0 lie off the screen, where the mark is neither drawn nor erased.
struct SleepMark {
  std::string mark = "z";
  int row = 0, col = 0;
  int targetRow = 0, targetCol = 0;
  int previousRow = 0, previousCol = 0;

  // Sets the mark to "z", re-seeds, and picks the position and the target.
  void setUp(Chance& chance);
  // One frame: switches the mark's case, rewrites the clock lines, erases
  // the mark, steps one cell towards the target (a new target when it is
  // reached) and draws the mark there.
  void step(Chance& chance, platform::Console& console, std::string_view startTime);

 private:
  void pickTarget(Chance& chance);
};

}  // namespace mervo::companion
