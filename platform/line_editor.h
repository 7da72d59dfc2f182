// The editing keys of a typed line, on the screen model: the keys a shell's
// line takes, with an optional history of earlier lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace mervo::platform {

// Edits a line that starts at the screen's cursor. Left, Right, Home, End
// (and Ctrl-A, Ctrl-E) move; Backspace and Delete remove a byte; Ctrl-U
// removes up to the cursor, Ctrl-K from it, Ctrl-W the word before it; Up
// and Down walk through the history, the line being typed kept below its
// newest entry. Printable bytes go in at the cursor while the line is
// shorter than maxLength; every other key does nothing. A line longer than
// its row wraps onto the next ones, and scrolls the screen as printing does.
class LineEditor {
 public:
  LineEditor(Screen& screen, std::size_t maxLength, const std::vector<std::string>* history);

  // Applies one key other than Enter.
  void apply(int key);
  const std::string& line() const { return line_; }
  // Whether a printable key came while the line was full, and was left out.
  bool cut() const { return cut_; }
  std::size_t cursor() const { return cursor_; }

 private:
  void insert(char byte);
  void erase(std::size_t from, std::size_t to);
  void moveTo(std::size_t position);
  void replaceLine(const std::string& text);
  void recall(int step);
  // Shows the line from byte `from` on, blanks what is left of an old line
  // of oldLength bytes, and puts the cursor in place.
  void show(std::size_t from, std::size_t oldLength);
  // The cell of byte i, as a position counted in cells from the screen's
  // top left corner.
  long cellOf(std::size_t i) const { return start_ + static_cast<long>(i); }
  void locateCell(long cell);

  Screen& screen_;
  std::size_t maxLength_;
  const std::vector<std::string>* history_;
  std::size_t recalled_;  // the history entry shown; its size is the line being typed
  std::string draft_;     // the line being typed while the history is walked
  std::string line_;
  std::size_t cursor_ = 0;
  bool cut_ = false;
  long start_;  // the cell where the line begins
};

}  // namespace mervo::platform
