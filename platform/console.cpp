#include "platform/line_editor.h"
#include "platform/services.h"

namespace mervo::platform {

void Console::present() {
  if (lines_) return;
  device_.present(screen_.grid(), screen_.cursorRow(),
                  std::min(screen_.cursorCol(), screen_.cols()), true);
}

void Console::fitToDevice() {
  // Below 25 rows the model takes 24, so that a terminal enlarged from
  // anything smaller to the common 80x24 shows it.
  const int deviceRows = device_.rows();
  const int rows = deviceRows > 0 && deviceRows < Screen::kRows ? Screen::kRows - 1 : Screen::kRows;
  if (rows != screen_.rows()) {
    const int fg = screen_.foreground(), bg = screen_.background();
    screen_ = Screen(rows, Screen::kCols);
    screen_.setColours(fg, bg);
  }
  screen_.clear();
}

std::string Console::readLine(std::size_t maxLength, std::vector<std::string>* history) {
  if (lines_) return lines_->readLine(maxLength);
  LineEditor editor(screen_, maxLength, history);
  for (;;) {
    int key = device_.waitingKey();
    if (key == kNoKey) {
      present();
      key = device_.readKey(-1);
    }
    if (key == kEnter) break;
    if (key == kCtrlL) {
      present();
      device_.redraw();
      continue;
    }
    editor.apply(key);
  }
  editor.apply(kEnd);
  screen_.newline();
  if (history && !editor.line().empty()) history->push_back(editor.line());
  return editor.line();
}

bool Console::pollKey() {
  if (lines_) return false;  // lines are read only where a line is asked for
  present();
  return device_.keyWaiting();
}

int Console::waitForKey() {
  if (lines_) return kEnter;
  int key = device_.waitingKey();
  if (key != kNoKey) return key;
  present();
  do key = device_.readKey(-1);
  while (key == kNoKey);
  return key;
}

bool Console::waitKeyFor(double seconds) {
  // The line form waits for nothing, as if a key had come at once.
  if (lines_) return true;
  present();
  const int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0);
  return device_.awaitKey(ms);
}

}  // namespace mervo::platform
