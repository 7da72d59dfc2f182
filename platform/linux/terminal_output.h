// What the full screen writes to the terminal: its cells through a
// CellWriter in the terminal's own strings, the cursor, the bell, and the
// sequences that take the terminal and give it back. The bytes wait in
// one buffer until send().
#pragma once

#include <string>

#include "platform/linux/cell_writer.h"
#include "platform/screen.h"

namespace mervo::platform {

enum class ColourMode { none, eight, sixteen };

class TerminalOutput {
 public:
  // After loadTerminfo. fd is the terminal; writes to it wait at most
  // until a signal to end has come (see send).
  TerminalOutput(int fd, bool utf8);

  ColourMode colours() const { return colours_; }
  // The cell as this terminal shows it, at row, col (from 0).
  void put(int row, int col, const Cell& cell);
  // Shows or hides the cursor, where the terminal can.
  void showCursor(bool shown);
  void moveCursor(int row, int col) { writer_.moveTo(row, col); }
  void setSize(int rows, int cols) { writer_.setSize(rows, cols); }
  // The terminal was written on by somebody else: nothing is known.
  void forget() {
    writer_.forget();
    cursorShown_ = -1;
  }
  // Takes the terminal (its other screen, the keys' application forms) and
  // gives it back (the pen at rest, the cursor shown at the bottom left).
  void enter();
  void leave(int rows);
  void bell();
  // Writes out what was made; answers false when the terminal took none of
  // it before a signal to end came (the rest is dropped, and the terminal
  // is left unknown).
  bool send();

 private:
  void append(const std::string& bytes);
  Cell shownCell(const Cell& cell) const;
  Pen penOf(const Cell& cell) const;
  int colourNumber(int c) const;

  int fd_;
  bool utf8_;
  ColourMode colours_ = ColourMode::none;
  CellWriter writer_;
  std::string out_;
  std::string glyphs_[256];
  std::string enter_, leave_, showCursor_, hideCursor_, bell_;
  int cursorShown_ = -1;
};

}  // namespace mervo::platform
