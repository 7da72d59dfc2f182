/*
 * Holds the text screen as cells in memory and moves a 0-based cursor over it by teletype rules.
 * Every printed byte goes through putChar, which stores it in the current colours. Filling the
 * last column only sets pendingWrap_; the next byte or newline settles it, and scrolls when the
 * cursor is on the bottom row.
 */
#include "platform/screen.h"

#include <algorithm>

namespace mervo::platform {

void CellGrid::fill(Cell c) { std::fill(cells_.begin(), cells_.end(), c); }

std::string CellGrid::rowText(int row) const {
  std::string s;
  s.reserve(cols_);
  for (int c = 0; c < cols_; ++c) s.push_back(static_cast<char>(at(row, c).ch));
  return s;
}

Screen::Screen(int rows, int cols) : grid_(rows, cols) { clear(); }

void Screen::clear() {
  grid_.fill(Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)});
  row_ = col_ = 0;
  pendingWrap_ = false;
}

void Screen::setForeground(int fg) { fg_ = fg & 0xFF; }
void Screen::setBackground(int bg) { bg_ = bg & 0xFF; }
void Screen::setColours(int fg, int bg) {
  setForeground(fg);
  setBackground(bg);
}

void Screen::locate(int row, int col) {
  if (row < 1 || row > rows() || col < 1 || col > cols()) return;
  row_ = row - 1;
  col_ = col - 1;
  pendingWrap_ = false;
}

// With a wrap pending, col_ is still on the last cell, so an 80-column row answers 81.
int Screen::cursorCol() const { return pendingWrap_ ? cols() + 1 : col_ + 1; }

void Screen::scroll() {
  for (int r = 1; r < rows(); ++r)
    for (int c = 0; c < cols(); ++c) grid_.at(r - 1, c) = grid_.at(r, c);
  for (int c = 0; c < cols(); ++c)
    grid_.at(rows() - 1, c) =
        Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
}

void Screen::newline() {
  pendingWrap_ = false;
  col_ = 0;
  if (row_ + 1 >= rows())
    scroll();
  else
    ++row_;
}

void Screen::putChar(std::uint8_t ch) {
  // The wrap comes first, or this byte would overwrite the last cell of the full row.
  if (pendingWrap_) newline();
  grid_.at(row_, col_) = Cell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  if (col_ + 1 >= cols())
    pendingWrap_ = true;
  else
    ++col_;
}

void Screen::print(std::string_view bytes) {
  for (char c : bytes) putChar(static_cast<std::uint8_t>(c));
}

}  // namespace mervo::platform
