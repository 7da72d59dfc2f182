// The console on the screen model.
#include "platform/line_editor.h"
#include "platform/services.h"

namespace mervo::platform {

void Console::fitToDevice() {
  // Below 25 rows the model takes 24, so that a terminal enlarged from
  // anything smaller to the common 80x24 shows it.
  const int deviceRows = device_.rows();
  // A device that reports zero or fewer rows gets the full Screen::kRows.
  const int rows = deviceRows > 0 && deviceRows < Screen::kRows ? Screen::kRows - 1 : Screen::kRows;
  // The model is rebuilt only when its height changes, and the colours are carried over because
  // the new Screen replaces the object that held them.
  if (rows != screen_.rows()) {
    const int fg = screen_.foreground(), bg = screen_.background();
    screen_ = Screen(rows, Screen::kCols);
    screen_.setColours(fg, bg);
  }
  screen_.clear();
}

void ScreenConsole::present() {
  device_.present(screen_.grid(), screen_.cursorRow(),
                  std::min(screen_.cursorCol(), screen_.cols()), true);
}

void ScreenConsole::clear(Role) { fitToDevice(); }

void ScreenConsole::print(Role role, std::string_view bytes) {
  if (role != Role::caption) screen_.print(bytes);
}

void ScreenConsole::printLine(Role role, std::string_view bytes) {
  if (role == Role::caption) return;
  screen_.print(bytes);
  screen_.newline();
}

void ScreenConsole::printWrappedLine(Role role, std::string_view bytes) {
  if (role == Role::caption) return;
  std::size_t i = 0;
  // Runs once even for empty text. The <= lets a trailing space count: "ab " gives "ab", then an
  // empty word at i = 3 that still prints the space.
  for (bool first = true; first || i <= bytes.size(); first = false) {
    std::size_t end = bytes.find(' ', i);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view word = bytes.substr(i, end - i);
    if (!first) {
      // The space before the word, or the row's end in its place.
      const int used = screen_.cursorCol() - 1;
      const int cols = screen_.cols();
      // With 80 columns and 76 used, a 4-letter word needs 81 and moves down, while a 3-letter
      // word just fits. A word wider than a row stays, since a new row would not hold it either.
      if (used > 0 && used + 1 + static_cast<int>(word.size()) > cols &&
          static_cast<int>(word.size()) <= cols) {
        screen_.newline();
      } else {
        screen_.print(" ");
      }
    }
    screen_.print(word);
    i = end + 1;
  }
  screen_.newline();
}

std::string ScreenConsole::readLine(std::size_t maxLength, std::vector<std::string>* history) {
  LineEditor editor(screen_, maxLength, history);
  for (;;) {
    const int key = takeKey();
    if (key == kEnter) break;
    if (key == kCtrlL) {
      present();
      device_.redraw();
      continue;
    }
    editor.apply(key);
  }
  // Moves to the end first, so that the line break follows the whole line wherever Enter was
  // pressed.
  editor.apply(kEnd);
  lineCut_ = editor.cut();
  screen_.newline();
  if (history && !editor.line().empty()) history->push_back(editor.line());
  return editor.line();
}

int ScreenConsole::takeKey(int timeoutMs) {
  // A key already waiting is returned without drawing, so typed-ahead input costs no redraw.
  // Otherwise 0 returns kNoKey at once, a positive timeout draws and waits that long, and a
  // negative one waits until a key comes.
  int key = device_.takeKey(0);
  if (key != kNoKey || timeoutMs == 0) return key;
  present();
  if (timeoutMs > 0) return device_.takeKey(timeoutMs);
  do key = device_.takeKey(kWithoutLimit);
  while (key == kNoKey);
  return key;
}

bool ScreenConsole::peekKey(int timeoutMs) {
  present();
  return device_.peekKey(timeoutMs);
}

}  // namespace mervo::platform
