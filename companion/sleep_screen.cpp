/*
 * Shows a sleeping screen where a letter z wanders from one random target to the next until a key
 * is pressed. showSleepScreen prints the heading and lets runPaced call SleepMark::step, which
 * rewrites the two time lines, blanks the old mark, moves it and draws it again.
 */
#include "companion/sleep_screen.h"

#include <cmath>

#include "companion/pacing.h"
#include "records/number.h"

namespace mervo::companion {

using platform::Role;

namespace {

int floorOf(float v) { return static_cast<int>(std::floor(v)); }

// Prints text and a line break at a picked position; positions off the grid
// are left alone, so nothing lands on the clock lines or scrolls.
void printAtMark(platform::Console& console, int row, int col, std::string_view text) {
  // Picks start at 0 but the grid at 1, so a mark in row 0 or column 0 is simply not drawn.
  if (row < 1 || col < 1) return;
  console.locate(row, col);
  console.printLine(Role::decoration, text);
}

}  // namespace

void SleepMark::pickTarget(Chance& chance) {
  targetRow = floorOf(chance.pickUniform() * 23);
  targetCol = floorOf(chance.pickUniform() * 80);
}

void SleepMark::setUp(Chance& chance) {
  mark = "z";
  chance.reseed();
  row = floorOf(chance.pickUniform() * 23);
  col = floorOf(chance.pickUniform() * 80);
  pickTarget(chance);
}

void SleepMark::step(Chance& chance, platform::Console& console, std::string_view startTime) {
  mark = mark == "z" ? "Z" : "z";

  // Both lines are written again at every step, so a character the mark has blanked in them comes
  // back on the next one.
  console.setForeground(14);
  console.locate(5, 1);
  console.printLine(Role::speech, "Started at: " + std::string(startTime));
  console.locate(6, 1);
  console.setForeground(3);
  console.printLine(Role::speech, "Time now: " + chance.clock.timeOfDay());

  // The old place must be blanked before the move, or a trail of letters would stay behind.
  previousRow = row;
  previousCol = col;
  console.setForeground(0);
  printAtMark(console, row, col, " ");

  // One cell at most on each axis: from (10, 10) to (12, 15) the mark takes two diagonal steps,
  // then three along the row.
  if (row < targetRow) ++row;
  if (row > targetRow) --row;
  if (col < targetCol) ++col;
  if (col > targetCol) --col;

  if (row == targetRow && col == targetCol) {
    chance.reseed();
    pickTarget(chance);
    // Both tests must hold: (2, 1) becomes (3, 2), while (2, 40) stays as picked.
    if (targetRow < 3 && targetCol < 2) {
      targetRow = 3;
      targetCol = 2;
    }
  }

  console.setForeground(records::roundHalfEven(chance.pickUniform() * 16 + 1));
  printAtMark(console, row, col, mark);
}

void showSleepScreen(platform::Services& services, const BotProfile& profile) {
  platform::Console& console = services.console;
  Chance chance{services.random, services.clock};
  console.clear(Role::speech);
  console.printLine(Role::speech, profile.botName + " is sleeping...Shhh..");
  console.printLine(Role::keyPrompt);
  console.printLine(Role::keyPrompt, "Press a key to wake it up..");

  // Taken once, so the start time stays fixed while the other line moves on.
  const std::string startTime = services.clock.timeOfDay();
  SleepMark mark;
  mark.setUp(chance);
  runPaced(
      services.clock, console.device(), {kSleepFramesPerSecond},
      [&] {
        mark.step(chance, console, startTime);
        return true;
      },
      [&] { console.present(); });
}

}  // namespace mervo::companion
