#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/cell_writer.h"

using namespace mervo::platform;

namespace {

// The strings of an xterm-like entry.
TerminalStrings xtermStrings() {
  TerminalStrings t;
  t.resetAttributes = "\x1b(B\x1b[m";
  t.bold = "\x1b[1m";
  t.blink = "\x1b[5m";
  t.reverse = "\x1b[7m";
  for (int c = 0; c < 16; ++c) {
    t.setForeground.push_back(c < 8 ? "\x1b[3" + std::to_string(c) + "m"
                                    : "\x1b[9" + std::to_string(c - 8) + "m");
    t.setBackground.push_back(c < 8 ? "\x1b[4" + std::to_string(c) + "m"
                                    : "\x1b[10" + std::to_string(c - 8) + "m");
  }
  t.cursorAddress = [](int row, int col) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
  };
  t.columnAddress = [](int col) { return "\x1b[" + std::to_string(col + 1) + "G"; };
  t.cursorRight = [](int n) { return "\x1b[" + std::to_string(n) + "C"; };
  t.cursorRightOne = "\x1b[C";
  return t;
}

struct Put {
  int row, col;
  Pen pen;
  const char* glyph;
  const char* bytes;  // what this put appends
};

}  // namespace

// Each put sends only what the terminal does not already have: the move
// when the cursor is elsewhere, the pen's changes joined in one sequence,
// and the glyph.
TEST(CellWriter, SendsOnlyWhatChanged) {
  const Pen green{0, 10, 0}, red{0, 9, 0}, redOnBlue{0, 9, 4}, boldRed{Pen::kBold, 1, 0};
  const Put puts[] = {
      {0, 0, green, "a", "\x1b[1;1H\x1b(B\x1b[m\x1b[92;40ma"},  // nothing known yet
      {0, 1, green, "b", "b"},                                  // beside it, same pen
      {0, 2, red, "c", "\x1b[91mc"},                            // one colour changes
      {0, 3, redOnBlue, "\xe2\x96\x80", "\x1b[44m\xe2\x96\x80"},
      {0, 7, redOnBlue, "d", "\x1b[8Gd"},  // a gap: the shortest move
      {0, 9, redOnBlue, "d", "\x1b[Cd"},
      {0, 10, boldRed, "e", "\x1b[1;31;40me"},        // an attribute on
      {0, 11, red, "f", "\x1b(B\x1b[m\x1b[91;40mf"},  // and off again: all off first
      {0, 2, red, "g", "\x1b[3Gg"},
      {0, 79, red, "g", "\x1b[80Gg"},
      {1, 0, red, "h", "\x1b[2;1Hh"},  // after the last column the cursor is not trusted
  };
  CellWriter writer(xtermStrings());
  writer.setSize(25, 80);
  for (const Put& p : puts) {
    writer.put(p.row, p.col, p.pen, p.glyph);
    EXPECT_EQ(writer.take(), p.bytes) << p.row << "," << p.col;
  }
  writer.moveTo(1, 1);
  EXPECT_EQ(writer.take(), "");
  writer.forget();
  writer.put(1, 1, red, "i");
  EXPECT_EQ(writer.take(), "\x1b[2;2H\x1b(B\x1b[m\x1b[91;40mi");
  writer.put(30, 0, red, "j");  // off the terminal
  EXPECT_EQ(writer.take(), "");
}

// Where writing the bottom-right cell would scroll the screen, the cell is
// written one column early and pushed on by inserting its neighbour; with
// no way to insert it is left out.
TEST(CellWriter, TheBottomRightCellNeverScrolls) {
  const Pen a{0, 1, 0}, b{0, 2, 0};
  struct Case {
    bool wrapsAtOnce;
    const char* ich1;
    const char* smir;
    const char* rmir;
    const char* corner;  // what putting the corner appends
  } cases[] = {
      {false, "", "", "", "\x1b[32mz"},
      {true, "\x1b[@", "", "", "\x1b[79G\x1b[32mz\x1b[25;79H\x1b[31m\x1b[@y"},
      {true, "", "\x1b[4h", "\x1b[4l", "\x1b[79G\x1b[32mz\x1b[25;79H\x1b[31m\x1b[4hy\x1b[4l"},
      {true, "", "", "", ""},
  };
  for (const Case& c : cases) {
    TerminalStrings t = xtermStrings();
    t.wrapsAtOnce = c.wrapsAtOnce;
    t.insertCharacter = c.ich1;
    t.enterInsert = c.smir;
    t.leaveInsert = c.rmir;
    CellWriter writer(std::move(t));
    writer.setSize(25, 80);
    writer.put(24, 78, a, "y");
    EXPECT_EQ(writer.take(), "\x1b[25;79H\x1b(B\x1b[m\x1b[31;40my");
    writer.put(24, 79, b, "z");
    EXPECT_EQ(writer.take(), c.corner) << c.wrapsAtOnce << c.ich1 << c.smir;
  }
}
