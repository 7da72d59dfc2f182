// The text screen as our own model: a grid of code-page-437 cells with
// colours, a cursor and the teletype rules of a DOS console. Everything the
// programs print lands here; a TerminalDevice only ever presents a grid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mervo::platform {

// fg 0..15 are the text palette, 16..31 the same colours blinking. bg keeps
// whatever number it was given (the turn loop can pick up to 21); the
// presenter folds it into the palette.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

class CellGrid {
 public:
  CellGrid(int rows, int cols) : rows_(rows), cols_(cols), cells_(rows * cols) {}
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // 0-based row and column.
  Cell& at(int row, int col) { return cells_[row * cols_ + col]; }
  const Cell& at(int row, int col) const { return cells_[row * cols_ + col]; }
  void fill(Cell c);
  // The characters of one row (0-based) as bytes, trailing spaces kept.
  std::string rowText(int row) const;

 private:
  int rows_, cols_;
  std::vector<Cell> cells_;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen(int rows = kRows, int cols = kCols);

  // Clears to the current background and homes the cursor.
  void clear();
  void setForeground(int fg);
  void setBackground(int bg);
  void setColours(int fg, int bg);
  int foreground() const { return fg_; }
  int background() const { return bg_; }

  // Rows and columns from 1. Out-of-range requests are ignored.
  void locate(int row, int col);
  int cursorRow() const { return row_ + 1; }
  int cursorCol() const;

  // Prints bytes at the cursor. Printing past the last column wraps to the
  // next row; a line break on the last row scrolls the grid up one row.
  // Writing the last cell of a row leaves the cursor on that cell with a
  // pending wrap, so a full row followed by a line break gives no blank row.
  void print(std::string_view bytes);
  void newline();
  void printLine(std::string_view bytes = {}) {
    print(bytes);
    newline();
  }

  const CellGrid& grid() const { return grid_; }
  int rows() const { return grid_.rows(); }
  int cols() const { return grid_.cols(); }
  // One row (1-based) as text, trailing spaces kept.
  std::string rowText(int row) const { return grid_.rowText(row - 1); }
  const Cell& cell(int row, int col) const { return grid_.at(row - 1, col - 1); }

 private:
  void putChar(std::uint8_t ch);
  void scroll();

  CellGrid grid_;
  int row_ = 0, col_ = 0;  // 0-based
  bool pendingWrap_ = false;
  int fg_ = 7, bg_ = 0;
};

}  // namespace mervo::platform
