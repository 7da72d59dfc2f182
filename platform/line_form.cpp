#include "platform/line_form.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/typed_text.h"

namespace mervo::platform {

namespace {

// Code page 437 bytes that show as a blank: space, byte 0, the no-break space.
bool blank(char c) { return c == ' ' || c == '\0' || c == '\xFF'; }

// Room for the characters of a line of maxLength bytes in UTF-8 (up to four
// bytes each) and for the controls that are dropped.
constexpr std::size_t kReadSlack = 256;

}  // namespace

std::string lineCutNotice(std::size_t maxLength) {
  return "The line was longer than " + std::to_string(maxLength) +
         " characters: the rest was left out.";
}

std::string LineForm::encode(std::string_view cp437) const {
  if (charset_ == Charset::utf8) return cp437ToUtf8(cp437);
  std::string out;
  out.reserve(cp437.size());
  for (char b : cp437) out.push_back(cp437ToAscii(static_cast<std::uint8_t>(b)));
  return out;
}

void LineForm::emitLine(std::string_view cp437) {
  std::size_t end = cp437.size();
  while (end > 0 && blank(cp437[end - 1])) --end;
  if (end == 0) {
    // Only between two lines, so none leads, trails or doubles.
    if (written_) blankPending_ = true;
    return;
  }
  std::string out;
  if (blankPending_) out.push_back('\n');
  out += encode(cp437.substr(0, end));
  out.push_back('\n');
  device_.write(out);
  written_ = true;
  blankPending_ = false;
}

void LineForm::print(std::string_view bytes) { line_ += bytes; }

void LineForm::endLine() {
  if (line_.empty() && touched_) {
    touched_ = false;
    return;
  }
  emitLine(line_);
  line_.clear();
  touched_ = false;
}

void LineForm::clear(bool decoration) {
  if (!line_.empty()) emitLine(line_);
  line_.clear();
  touched_ = false;
  if (decoration)
    blankPending_ = false;
  else if (written_)
    blankPending_ = true;
}

void LineForm::prompt(std::string_view bytes) {
  if (device_.typedAtTerminal()) line_ += bytes;
}

void LineForm::problem(std::string_view bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && blank(bytes[end - 1])) --end;
  if (end == 0) return;
  device_.flush();
  device_.writeProblem(encode(bytes.substr(0, end)) + "\n");
}

std::string LineForm::readLine(std::size_t maxLength) {
  if (!line_.empty()) {
    if (device_.typedAtTerminal() && device_.echoedWithOutput()) {
      // The prompt stays open: the terminal's echo of the typed line ends it.
      std::string out;
      if (blankPending_) out.push_back('\n');
      out += encode(line_);
      device_.write(out);
      written_ = true;
      blankPending_ = false;
    } else {
      emitLine(line_);
    }
    line_.clear();
  }
  touched_ = false;
  // One byte past the room tells a line that was longer.
  const std::size_t room = 4 * maxLength + kReadSlack;
  std::optional<std::string> raw = device_.readLine(room + 1);
  if (!raw) {
    ended_ = true;
    return std::string();
  }
  std::string line = typedTextFromTerminalLine(std::string_view(*raw).substr(0, room));
  if (line.size() > maxLength || raw->size() > room) {
    line.resize(std::min(line.size(), maxLength));
    problem(lineCutNotice(maxLength));
  }
  return line;
}

}  // namespace mervo::platform
