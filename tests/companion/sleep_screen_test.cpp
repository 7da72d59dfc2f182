/*
 * Drives the wandering "z" of the sleep screen one frame at a time, then the whole screen until a
 * key. The Sleep fixture places the mark, scripts the random values and calls step; a frame writes
 * the clock lines, blanks the cell the mark leaves and draws the mark at its new place. Random
 * values are used up in a fixed order, so their number and sequence in a test must match what the
 * frame asks for: a colour, preceded by a row and a column when the mark reaches its target. The
 * expected screen is built with the same writes in the same order, and whole grids are compared to
 * catch stray cells.
 */
#include <gtest/gtest.h>

#include "companion/sleep_screen.h"
#include "recording.h"
#include "tests/support/picks.h"

using namespace mervo;
using namespace mervo::companion;
using namespace mervo::platform;
using mervo::testing::ExpectedScreen;
using mervo::testing::gridDifferences;
using mervo::testing::padded;
using mervo::testing::pick;
using mervo::testing::RecordingServices;

namespace {

struct Sleep : ::testing::Test {
  // Must stay above chance, which is built from its random source and clock; members are
  // initialised in the order they are declared.
  FakeServices f;
  Chance chance{f.random, f.clock};
  SleepMark mark;
  Screen& screen() { return f.screen(); }

  // Sets the position and target directly, without setUp, so no random values are spent on them.
  void place(int row, int col, int targetRow, int targetCol) {
    mark.row = row;
    mark.col = col;
    mark.targetRow = targetRow;
    mark.targetCol = targetCol;
  }
  // The start time is a fixed text that differs from the fake clock's 12:00:00, so the two clock
  // lines cannot be mixed up unnoticed.
  void frame() { mark.step(chance, f.console, "11:59:00"); }
  std::string differencesFrom(const ExpectedScreen& e) {
    return gridDifferences(e.grid, screen().grid());
  }
};

// A colour of 0.5 * 16 + 1.
constexpr int kMidColour = 9;

// A frame's clock lines, written before its erase and its mark.
ExpectedScreen& putClockLines(ExpectedScreen& e, const char* now) {
  return e.put(5, 1, "Started at: 11:59:00", 14).put(6, 1, std::string("Time now: ") + now, 3);
}

TEST_F(Sleep, SetUpPicksThePositionThenTheTarget) {
  // Row before column, and position before target; pick turns the wanted number and its range into
  // the random value that yields it.
  f.random.values = {pick(4, 23), pick(70, 80), pick(22, 23), pick(0, 80)};
  // Starts from the other letter to show that setUp puts it back to "z". A frame switches the
  // letter before drawing, so the first one shows "Z".
  mark.mark = "Z";
  mark.setUp(chance);
  EXPECT_EQ(mark.mark, "z");
  EXPECT_EQ(f.random.reseeds, 1);
  EXPECT_EQ(mark.row, 4);
  EXPECT_EQ(mark.col, 70);
  EXPECT_EQ(mark.targetRow, 22);
  EXPECT_EQ(mark.targetCol, 0);
}

TEST_F(Sleep, FirstFrameShowsZAndTheClockLines) {
  place(10, 10, 20, 20);
  f.clock.set(12, 34, 56);
  f.random.values = {6.0f / 16};  // colour 7
  frame();
  EXPECT_EQ(mark.mark, "Z");
  EXPECT_EQ(screen().rowText(5), padded("Started at: 11:59:00"));
  EXPECT_EQ(screen().cell(5, 1).fg, 14);
  EXPECT_EQ(screen().rowText(6), padded("Time now: 12:34:56"));
  EXPECT_EQ(screen().cell(6, 1).fg, 3);
  EXPECT_EQ(screen().cell(11, 11).ch, 'Z');
  EXPECT_EQ(screen().cell(11, 11).fg, 7);
  // An erased cell is a blank in colour 0, and the comparison covers colours, so the expected
  // screen has to put these blanks too.
  EXPECT_EQ(screen().cell(10, 10), (Cell{' ', 0, 0}));  // the erase at the old position
  EXPECT_EQ(mark.previousRow, 10);
  EXPECT_EQ(mark.previousCol, 10);
  ExpectedScreen e;
  putClockLines(e, "12:34:56").put(10, 10, " ", 0).put(11, 11, "Z", 7);
  EXPECT_EQ(differencesFrom(e), "");

  // One value is enough, as a frame that does not reach its target draws only a colour: 0.999 * 16
  // + 1 = 16.98.
  f.random.values.push_back(0.999f);  // 16.98 rounds to 17: blue, blinking
  frame();
  EXPECT_EQ(mark.mark, "z");
  EXPECT_EQ(screen().cell(12, 12).ch, 'z');
  EXPECT_EQ(screen().cell(12, 12).fg, 17);
  EXPECT_EQ(screen().cell(11, 11), (Cell{' ', 0, 0}));
  EXPECT_EQ(screen().cursorRow(), 13);  // each print ends with a line break
  e.put(11, 11, " ", 0).put(12, 12, "z", 17);
  EXPECT_EQ(differencesFrom(e), "");
}

TEST_F(Sleep, StepsDiagonallyThenStraightAndGetsANewTargetOnArrival) {
  place(5, 5, 8, 12);
  f.random.fallback = 0.5f;
  // Row and column each move one towards the target until they match it. The row gets from 5 to 8
  // in three frames; after that the column goes on alone.
  const std::pair<int, int> path[] = {{6, 6}, {7, 7}, {8, 8}, {8, 9}, {8, 10}, {8, 11}};
  // Each frame erases the cell it leaves, so the path stays behind in black.
  ExpectedScreen e;
  std::pair<int, int> previous{5, 5};
  bool upper = true;
  for (auto [row, col] : path) {
    frame();
    EXPECT_EQ(mark.row, row);
    EXPECT_EQ(mark.col, col);
    putClockLines(e, "12:00:00");
    e.put(previous.first, previous.second, " ", 0).put(row, col, upper ? "Z" : "z", kMidColour);
    EXPECT_EQ(differencesFrom(e), "") << row << "," << col;
    previous = {row, col};
    upper = !upper;
  }
  EXPECT_EQ(f.random.reseeds, 0);
  f.random.fallback.reset();
  // In the order they are drawn on arrival: target row, target column, colour.
  f.random.values = {pick(20, 23), pick(2, 80), 0.5f};
  frame();  // arrives at (8, 12): a new target in the same frame
  EXPECT_EQ(mark.row, 8);
  EXPECT_EQ(mark.col, 12);
  EXPECT_EQ(f.random.reseeds, 1);
  EXPECT_EQ(mark.targetRow, 20);
  EXPECT_EQ(mark.targetCol, 2);
  EXPECT_EQ(screen().cell(8, 12).ch, 'Z');  // seventh frame
  f.random.values.push_back(0.5f);
  frame();
  // From (8, 12) towards (20, 2): the row goes up by one and the column down by one.
  EXPECT_EQ(mark.row, 9);
  EXPECT_EQ(mark.col, 11);
  // Three values, because this single step from (3, 3) to (3, 4) arrives and needs a new target as
  // well as a colour.
  f.random.add({0.5f, 0.5f, 0.5f});
  place(3, 3, 3, 4);  // moving along one axis
  frame();
  EXPECT_EQ(mark.row, 3);
  EXPECT_EQ(mark.col, 4);
}

TEST_F(Sleep, TargetsInTheTopLeftCornerMoveToRowThreeColumnTwo) {
  struct Case {
    int row, col, expectRow, expectCol;
  };
  // A target is moved only when its row is below 3 and its column below 2. (2, 1) becomes (3, 2),
  // while (0, 2) and (3, 0) each miss one of the conditions and stay.
  const Case cases[] = {{0, 0, 3, 2}, {2, 1, 3, 2}, {1, 0, 3, 2}, {0, 2, 0, 2},
                        {2, 5, 2, 5}, {3, 0, 3, 0}, {3, 1, 3, 1}, {22, 79, 22, 79}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    // One step from its target, so the very next frame arrives and picks the new one.
    place(9, 9, 10, 10);
    f.random.values = {pick(c.row, 23), pick(c.col, 80), 0.5f};
    // The list was replaced, so reading has to start again at its first value.
    f.random.next = 0;
    frame();
    EXPECT_EQ(mark.targetRow, c.expectRow);
    EXPECT_EQ(mark.targetCol, c.expectCol);
  }
}

TEST_F(Sleep, OffTheGridTheMarkIsNeitherDrawnNorErased) {
  f.console.printLine(platform::Role::speech, "Tom is sleeping...Shhh..");
  const std::string before = screen().rowText(1);
  // Row 0 lies above the screen, whose rows count from 1. The mark still moves, five columns in
  // five frames, without reaching column 50.
  place(0, 40, 0, 50);
  f.random.fallback = 0.5f;
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(mark.col, 45);
  EXPECT_EQ(screen().rowText(1), before);  // no scroll, nothing stray
  EXPECT_EQ(screen().rowText(5), padded("Started at: 11:59:00"));
  EXPECT_EQ(screen().rowText(6), padded("Time now: 12:00:00"));
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(screen().rowText(row), padded("")) << row;
  ExpectedScreen e;
  e.put(1, 1, "Tom is sleeping...Shhh..", 7);
  putClockLines(e, "12:00:00");
  EXPECT_EQ(differencesFrom(e), "");
  // Placed on its own target, so it stays in column 0 and draws a new target. Row 5 holds the
  // start time, where a stray erase or mark would show.
  place(5, 0, 5, 0);  // column 0 too
  f.random.fallback.reset();
  f.random.values = {pick(9, 23), pick(9, 80), 0.5f};
  f.random.next = 0;
  frame();
  EXPECT_EQ(screen().rowText(5), padded("Started at: 11:59:00"));
  EXPECT_EQ(differencesFrom(e), "");
}

TEST_F(Sleep, TheMarkWipesTheHeadingRowsItCrosses) {
  f.console.printLine(platform::Role::speech, "Tom is sleeping...Shhh..");
  place(1, 1, 1, 10);
  f.random.fallback = 0.5f;
  for (int i = 0; i < 6; ++i) frame();
  // Six frames take the mark from column 1 to column 7. Columns 1 to 6 are erased, and the "z"
  // covers the blank before "sleeping".
  EXPECT_EQ(screen().rowText(1).substr(0, 12), "      zsleep");  // Z z Z z Z z: the sixth is "z"
  EXPECT_EQ(screen().cell(1, 3), (Cell{' ', 0, 0}));             // and what it crossed stays erased
  ExpectedScreen e;
  e.put(1, 1, "Tom is sleeping...Shhh..", 7).put(1, 1, "      ", 0).put(1, 7, "z", kMidColour);
  putClockLines(e, "12:00:00");
  EXPECT_EQ(differencesFrom(e), "");
}

TEST(SleepScreen, ShowsTheNameAndTheRunningClockUntilAKey) {
  RecordingServices r;
  BotProfile profile;
  profile.botName = "Tom";
  profile.masterName = "ann";
  // The same value for each draw puts the position and the target in one place, so the mark never
  // wanders over the headings.
  r.f.random.fallback = 0.5f;
  for (int i = 0; i < 15; ++i) r.terminal.expire();
  r.terminal.press('k');
  showSleepScreen(r.services, profile);
  const Screen& s = r.screen();
  EXPECT_EQ(s.rowText(1).substr(0, 24), "Tom is sleeping...Shhh..");
  EXPECT_EQ(s.cell(1, 1).fg, 7);
  EXPECT_EQ(s.rowText(3).substr(0, 27), "Press a key to wake it up..");
  EXPECT_EQ(s.rowText(5).substr(0, 20), "Started at: 12:00:00");
  // Fifteen pauses of a tenth of a second make 1.5 seconds, which the clock shows as one.
  EXPECT_EQ(s.rowText(6).substr(0, 18), "Time now: 12:00:01");
  EXPECT_TRUE(r.terminal.keys.empty());
  // Ten frames a second, each shown once: the first at once, then one a pause.
  EXPECT_EQ(r.terminal.grids.size(), 16u);
  EXPECT_EQ(r.f.clock.monotonic, 1500);
  EXPECT_EQ(r.terminal.grids[0].rowText(5).substr(0, 18), "Time now: 12:00:00");
  // Every frame erases and redraws the mark at (11, 40), its own target; the
  // sixteenth shows "z".
  ExpectedScreen e;
  e.put(1, 1, "Tom is sleeping...Shhh..", 7).put(3, 1, "Press a key to wake it up..", 7);
  e.put(5, 1, "Started at: 12:00:00", 14).put(6, 1, "Time now: 12:00:01", 3);
  e.put(11, 40, "z", kMidColour);
  EXPECT_EQ(gridDifferences(e.grid, r.terminal.grids.back()), "");
}

}  // namespace
