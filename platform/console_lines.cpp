// What the console prints, on the screen model or in the line form. The
// line form shows no screen, so it leaves the model as it was made: blank.
#include "platform/services.h"

namespace mervo::platform {

void Console::clear() {
  if (!lines_) {
    fitToDevice();
    return;
  }
  lines_->clear(decorating_ > 0);
}

void Console::print(std::string_view bytes) {
  if (!lines_) {
    screen_.print(bytes);
    return;
  }
  if (decorating_ > 0)
    lines_->decorated();
  else
    lines_->print(bytes);
}

void Console::printLine(std::string_view bytes) {
  if (!lines_) {
    screen_.print(bytes);
    screen_.newline();
    return;
  }
  print(bytes);
  // A decorated line break ends a line of text, but makes no blank line.
  if (decorating_ > 0) lines_->decorated();
  lines_->endLine();
}

void Console::printWrappedLine(std::string_view bytes) {
  if (lines_) {
    printLine(bytes);
    return;
  }
  std::size_t i = 0;
  for (bool first = true; first || i <= bytes.size(); first = false) {
    std::size_t end = bytes.find(' ', i);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view word = bytes.substr(i, end - i);
    if (!first) {
      // The space before the word, or the row's end in its place.
      const int used = screen_.cursorCol() - 1;
      const int cols = screen_.cols();
      if (used > 0 && used + 1 + static_cast<int>(word.size()) > cols &&
          static_cast<int>(word.size()) <= cols) {
        screen_.newline();
      } else {
        print(" ");
      }
    }
    print(word);
    i = end + 1;
  }
  printLine();
}

void Console::printPrompt(std::string_view bytes) {
  if (lines_)
    lines_->prompt(bytes);
  else
    screen_.print(bytes);
}

void Console::printKeyPrompt(std::string_view bytes, KeyPromptForm form) {
  Decoration keyWait(*this);
  if (form == KeyPromptForm::afterBlankLine) printLine();
  if (form == KeyPromptForm::open)
    print(bytes);
  else
    printLine(bytes);
}

void Console::printProblem(std::string_view bytes) {
  if (lines_)
    lines_->problem(bytes);
  else
    screen_.print(bytes);
}

void Console::printCaption(std::string_view bytes) {
  if (!lines_) return;
  lines_->print(bytes);
  lines_->endLine();
}

}  // namespace mervo::platform
