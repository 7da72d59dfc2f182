// The bytes that put cells on a terminal, made from the strings of its
// terminfo entry. The writer keeps what it knows of the terminal, the pen
// (attributes and colours) and the cursor, so that a cell beside the last
// one in the same pen costs its character alone, and a change of colours
// one sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mervo::platform {

// How a cell is drawn: attributes and the terminal's colour numbers, -1
// for the terminal's own colour (as after sgr0).
struct Pen {
  static constexpr std::uint8_t kBold = 1, kBlink = 2, kReverse = 4;
  std::uint8_t attrs = 0;
  int fg = -1, bg = -1;
  bool operator==(const Pen&) const = default;
};

// The terminal's strings, padding left out; an empty one is missing.
struct TerminalStrings {
  std::string resetAttributes;  // sgr0
  std::string bold, blink, reverse;
  std::vector<std::string> setForeground, setBackground;       // by colour number
  std::function<std::string(int row, int col)> cursorAddress;  // from 0
  // Moves along the row, where the terminal has them (hpa; cuf and cuf1),
  // taken when shorter.
  std::function<std::string(int col)> columnAddress;
  std::function<std::string(int columns)> cursorRight;
  std::string cursorRightOne;
  // For the bottom-right cell: on a terminal that wraps at the right edge
  // and does not hold the wrap back (am without xenl), writing it scrolls
  // the screen, so it is written one column early and moved on by an
  // insert.
  bool wrapsAtOnce = false;
  std::string insertCharacter;           // ich1
  std::string enterInsert, leaveInsert;  // smir, rmir
};

class CellWriter {
 public:
  explicit CellWriter(TerminalStrings strings) : strings_(std::move(strings)) {}

  // The terminal's size in cells.
  void setSize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
  }
  // Somebody else wrote to the terminal: its pen and cursor are unknown.
  void forget() {
    penKnown_ = false;
    cursorKnown_ = false;
  }
  // Appends what shows the glyph (one cell wide) at row, col (from 0).
  void put(int row, int col, const Pen& pen, std::string_view glyph);
  // Appends a move of the cursor, if it is not there already.
  void moveTo(int row, int col);
  // Appends what sets the pen, if it is not set already.
  void setPen(const Pen& pen);
  // The bytes appended since the last call.
  std::string take() { return std::exchange(out_, {}); }

 private:
  void write(std::string_view bytes) { out_.append(bytes); }
  void putBottomRight(const Pen& pen, std::string_view glyph);

  TerminalStrings strings_;
  int rows_ = 0, cols_ = 0;
  std::string out_;
  bool penKnown_ = false, cursorKnown_ = false;
  Pen pen_;
  int row_ = 0, col_ = 0;
  // What the cell left of the bottom-right one shows, for the insert.
  Pen beforeCornerPen_;
  std::string beforeCornerGlyph_;
};

}  // namespace mervo::platform
