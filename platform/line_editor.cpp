/*
 * Keeps a line of bytes and its image on the screen in step while keys edit it. apply turns a key
 * into an insertion, a removal, a move or a step through the history, and these change line_ and
 * cursor_ first and then call show with the old length. show reprints from the first changed byte,
 * and lowers start_ when printing scrolls the screen, so cellOf stays right.
 */
#include "platform/line_editor.h"

#include <algorithm>

#include "platform/services.h"

namespace mervo::platform {

// The screen counts rows and columns from 1, start_ from 0: row 3, column 5 of 80 columns is cell
// 164. The screen and the history are held by reference and pointer, so both must outlive the
// editor.
LineEditor::LineEditor(Screen& screen, std::size_t maxLength,
                       const std::vector<std::string>* history)
    : screen_(screen),
      maxLength_(maxLength),
      history_(history),
      recalled_(history ? history->size() : 0),
      start_(static_cast<long>(screen.cursorRow() - 1) * screen.cols() + screen.cursorCol() - 1) {}

void LineEditor::apply(int key) {
  switch (key) {
    case kBackspace:
    case 127:
      if (cursor_ > 0) erase(cursor_ - 1, cursor_);
      return;
    case kDelete:
      if (cursor_ < line_.size()) erase(cursor_, cursor_ + 1);
      return;
    case kLeft:
      if (cursor_ > 0) moveTo(cursor_ - 1);
      return;
    case kRight:
      if (cursor_ < line_.size()) moveTo(cursor_ + 1);
      return;
    case kHome:
    case kCtrlA:
      moveTo(0);
      return;
    case kEnd:
    case kCtrlE:
      moveTo(line_.size());
      return;
    case kCtrlU:
      erase(0, cursor_);
      return;
    case kCtrlK:
      erase(cursor_, line_.size());
      return;
    case kCtrlW: {
      std::size_t from = cursor_;
      while (from > 0 && line_[from - 1] == ' ') --from;
      while (from > 0 && line_[from - 1] != ' ') --from;
      erase(from, cursor_);
      return;
    }
    case kUp:
      recall(-1);
      return;
    case kDown:
      recall(1);
      return;
    default:
      if (key >= 32 && key < 256 && key != 127) insert(static_cast<char>(key));
  }
}

void LineEditor::insert(char byte) {
  // Once set, cut_ stays set, even if bytes are removed later.
  if (line_.size() >= maxLength_) {
    cut_ = true;
    return;
  }
  const std::size_t old = line_.size();
  line_.insert(cursor_, 1, byte);
  ++cursor_;
  show(cursor_ - 1, old);
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  if (from >= to) return;
  const std::size_t old = line_.size();
  line_.erase(from, to - from);
  cursor_ = from;
  // Removing the b of "abcd" prints "cd" and one blank over the old d.
  show(from, old);
}

void LineEditor::moveTo(std::size_t position) {
  cursor_ = position;
  // An empty range prints nothing and only places the cursor.
  show(line_.size(), line_.size());
}

void LineEditor::replaceLine(const std::string& text) {
  const std::size_t old = line_.size();
  line_ = text.substr(0, maxLength_);
  cursor_ = line_.size();
  show(0, old);
}

void LineEditor::recall(int step) {
  if (!history_) return;
  const std::size_t newest = history_->size();
  if (step < 0 && recalled_ == 0) return;
  if (step > 0 && recalled_ >= newest) return;
  // Saved only on leaving the newest position; edits to a recalled entry are lost at the next
  // step.
  if (recalled_ == newest) draft_ = line_;
  recalled_ = step < 0 ? recalled_ - 1 : recalled_ + 1;
  replaceLine(recalled_ == newest ? draft_ : (*history_)[recalled_]);
}

void LineEditor::locateCell(long cell) {
  screen_.locate(static_cast<int>(cell / screen_.cols()) + 1,
                 static_cast<int>(cell % screen_.cols()) + 1);
}

void LineEditor::show(std::size_t from, std::size_t oldLength) {
  const long cells = static_cast<long>(screen_.rows()) * screen_.cols();
  const std::size_t end = std::max(line_.size(), oldLength);
  if (from < end) {
    locateCell(cellOf(from));
    std::string text = line_.substr(std::min(from, line_.size()));
    text.append(end - from - text.size(), ' ');
    // Printing past the bottom right cell scrolls the screen: the line's
    // start moves up a row each time.
    const long past = cellOf(end - 1) - (cells - 1);
    screen_.print(text);
    // Rounded up to whole rows: one cell past the corner at 80 columns takes 80 from start_.
    if (past > 0) start_ -= (past + screen_.cols() - 1) / screen_.cols() * screen_.cols();
  }
  const long at = cellOf(cursor_);
  if (at < cells) {
    locateCell(at);
  } else {
    // Just past the bottom right cell: the cursor waits there as after
    // printing that cell.
    locateCell(cells - 1);
    screen_.print(line_.substr(cursor_ - 1, 1));
  }
}

}  // namespace mervo::platform
