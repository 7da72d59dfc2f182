#include <chrono>

#include "platform/services.h"

namespace mervo::platform {

namespace {

// Erases the character left of the cursor, following a wrap back up a row.
void eraseBack(Screen& s) {
  int row = s.cursorRow();
  int col = s.cursorCol();
  if (col > s.cols()) {
    col = s.cols();
  } else if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = s.cols();
  } else {
    return;
  }
  s.locate(row, col);
  s.print(" ");
  s.locate(row, col);
}

}  // namespace

void Console::present() {
  if (lines_) return;
  device_.present(screen_.grid(), screen_.cursorRow(),
                  std::min(screen_.cursorCol(), screen_.cols()), true);
}

std::string Console::readLine(std::size_t maxLength) {
  if (lines_) return lines_->readLine(maxLength);
  std::string line;
  for (;;) {
    int key = device_.waitingKey();
    if (key == kNoKey) {
      present();
      key = device_.readKey(-1);
    }
    if (key == kEnter) break;
    if (key == kBackspace || key == 127) {
      if (!line.empty()) {
        line.pop_back();
        eraseBack(screen_);
      }
      continue;
    }
    if (key < 32 || key >= kOtherKey) continue;
    if (line.size() >= maxLength) continue;
    line.push_back(static_cast<char>(key));
    screen_.print(std::string_view(&line.back(), 1));
  }
  screen_.newline();
  return line;
}

bool Console::pollKey() {
  if (lines_) return false;  // lines are read only where a line is asked for
  if (device_.waitingKey() != kNoKey) return true;
  present();
  return device_.readKey(0) != kNoKey;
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
  if (device_.waitingKey() != kNoKey) return true;
  present();
  int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0);
  return device_.readKey(ms) != kNoKey;
}

}  // namespace mervo::platform
