#include "platform/linux/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "platform/cp437.h"
#include "platform/linux/linux.h"
#include "platform/linux/signals.h"
#include "platform/linux/terminfo.h"

namespace mervo::platform {

namespace {

// The blocks of code page 437 that pictures are drawn with.
constexpr std::uint8_t kFullBlock = 219, kLowerHalf = 220, kUpperHalf = 223;

// NO_COLOR set to anything but "" asks for the terminal's own colours.
bool colourRefused() {
  const char* value = std::getenv("NO_COLOR");
  return value && *value;
}

ColourMode colourModeOfTerminal() {
  if (colourRefused()) return ColourMode::none;
  const bool ansi = !terminfoString("setaf").empty() && !terminfoString("setab").empty();
  const bool legacy = !terminfoString("setf").empty() && !terminfoString("setb").empty();
  if (!ansi && !legacy) return ColourMode::none;
  const int colours = terminfoNumber("colors"), pairs = terminfoNumber("pairs");
  if (colours >= 16 && pairs >= 256) return ColourMode::sixteen;
  if (colours >= 8 && pairs >= 64) return ColourMode::eight;
  return ColourMode::none;
}

// terminfoWith for one capability, each string kept once made: tiparm is
// slow, and the same few places are gone to again and again.
struct KeptCapability {
  const char* name;
  std::unordered_map<std::uint32_t, std::string> kept{};

  std::string operator()(int a, int b = 0) {
    if (a < 0 || b < 0 || a > 0xFFFF || b > 0xFFFF) return terminfoWith(name, a, b);
    std::string& text = kept[static_cast<std::uint32_t>(a) << 16 | static_cast<std::uint32_t>(b)];
    if (text.empty()) text = terminfoWith(name, a, b);
    return text;
  }
};

TerminalStrings stringsOfTerminal(ColourMode colours) {
  TerminalStrings t;
  t.resetAttributes = terminfoString("sgr0");
  t.bold = terminfoString("bold");
  t.blink = terminfoString("blink");
  t.reverse = terminfoString("rev");
  if (colours != ColourMode::none) {
    const int n = colours == ColourMode::sixteen ? 16 : 8;
    const bool ansi = !terminfoString("setaf").empty(), ansiBack = !terminfoString("setab").empty();
    for (int c = 0; c < n; ++c) {
      // setf and setb number the colours blue first: red and blue change places.
      const int legacy = (c & ~5) | ((c & 1) << 2) | ((c & 4) >> 2);
      t.setForeground.push_back(ansi ? terminfoWith("setaf", c) : terminfoWith("setf", legacy));
      t.setBackground.push_back(ansiBack ? terminfoWith("setab", c) : terminfoWith("setb", legacy));
    }
  }
  t.cursorAddress = KeptCapability{"cup"};
  if (!terminfoString("hpa").empty()) t.columnAddress = KeptCapability{"hpa"};
  if (!terminfoString("cuf").empty()) t.cursorRight = KeptCapability{"cuf"};
  t.cursorRightOne = terminfoString("cuf1");
  t.wrapsAtOnce = terminfoFlag("am") && !terminfoFlag("xenl");
  t.insertCharacter = terminfoString("ich1");
  t.enterInsert = terminfoString("smir");
  t.leaveInsert = terminfoString("rmir");
  return t;
}

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TerminalOutput::TerminalOutput(int fd, bool utf8)
    : fd_(fd), utf8_(utf8), colours_(colourModeOfTerminal()), writer_(stringsOfTerminal(colours_)) {
  enter_ = terminfoString("smcup") + terminfoString("smkx");
  leave_ = terminfoString("rmkx") + terminfoString("rmcup");
  showCursor_ = terminfoString("cnorm");
  hideCursor_ = terminfoString("civis");
  bell_ = terminfoString("bel");
  if (bell_.empty()) bell_ = terminfoString("flash");
  for (int b = 0; b < 256; ++b) {
    if (utf8_)
      appendUtf8(glyphs_[b], cp437ToUnicode(static_cast<std::uint8_t>(b)));
    else
      glyphs_[b] = std::string(1, static_cast<char>(b));
  }
}

void TerminalOutput::append(const std::string& bytes) { out_ += writer_.take() + bytes; }

void TerminalOutput::put(int row, int col, const Cell& cell) {
  const Cell shown = shownCell(cell);
  writer_.put(row, col, penOf(shown), glyphs_[shown.ch]);
}

void TerminalOutput::showCursor(bool shown) {
  if (cursorShown_ == static_cast<int>(shown)) return;
  append(shown ? showCursor_ : hideCursor_);
  cursorShown_ = shown;
}

void TerminalOutput::enter() {
  append(enter_);
  writer_.forget();
  cursorShown_ = -1;
}

void TerminalOutput::leave(int rows) {
  writer_.setPen(Pen{});
  writer_.moveTo(rows - 1, 0);
  if (colours_ != ColourMode::none) append(terminfoString("op"));
  append(showCursor_);
  append(leave_);
  writer_.forget();
  cursorShown_ = -1;
}

void TerminalOutput::bell() { append(bell_); }

bool TerminalOutput::send() {
  append({});
  const std::string out = std::exchange(out_, {});
  const char* bytes = out.data();
  std::size_t left = out.size();
  // Once a signal to end has come, the terminal gets a moment to take the
  // rest; one that takes nothing (stopped, or nobody reads it) must not
  // keep the program from its end.
  std::int64_t deadline = -1;
  while (left > 0) {
    const ssize_t n = ::write(fd_, bytes, left);
    if (n > 0) {
      bytes += n;
      left -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    if (pendingEndSignal() && deadline < 0) deadline = nowMs() + kGiveBackMs;
    const int wait =
        deadline < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(0, deadline - nowMs()));
    if (wait == 0) return false;
    pollfd p[2] = {{fd_, POLLOUT, 0}, {deadline < 0 ? endSignalWakeFd() : -1, POLLIN, 0}};
    ::poll(p, 2, wait);
    if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
  }
  return true;
}

// Without UTF-8 the cell's ASCII form; a block (full or half) becomes a
// space in its lit colour, as long as there are colours to show it.
// Without colours a half block lit in one half only, or in both, becomes
// the block of its lit part, so a picture keeps its shape.
Cell TerminalOutput::shownCell(const Cell& cell) const {
  if (utf8_ && colours_ == ColourMode::none && cell.ch == kUpperHalf) {
    const bool top = (cell.fg & 15) != 0, bottom = (cell.bg & 15) != 0;
    if (top && bottom) return Cell{kFullBlock, cell.fg, 0};
    if (bottom) return Cell{kLowerHalf, cell.bg, 0};
    return Cell{kUpperHalf, cell.fg, 0};
  }
  // Black on black is meant to be unseen.
  if (colours_ == ColourMode::none && (cell.fg & 15) == 0 && (cell.bg & 15) == 0)
    return Cell{' ', 7, 0};
  if (utf8_) return cell;
  const bool block = cell.ch >= 219 && cell.ch <= 223;
  if (block && colours_ != ColourMode::none)
    return Cell{' ', cell.fg,
                static_cast<std::uint8_t>((cell.fg & 15) != 0 ? cell.fg & 15 : cell.bg)};
  return Cell{static_cast<std::uint8_t>(cp437ToAscii(cell.ch)), cell.fg, cell.bg};
}

// Text palette order (black, blue, green, cyan, red, magenta, brown, white)
// to the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
int TerminalOutput::colourNumber(int c) const {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[c & 7] + (colours_ == ColourMode::sixteen ? (c & 8) : 0);
}

// fg 16..31 is 0..15 blinking; a background above 15 folds to bg % 16. On
// eight colours a bright foreground is bold and a bright background its
// dark half; without colours a bright foreground is bold too.
Pen TerminalOutput::penOf(const Cell& cell) const {
  const int fg = cell.fg & 15;
  const int bg = cell.bg & 15;
  Pen pen;
  if (cell.fg & 16) pen.attrs |= Pen::kBlink;
  if (colours_ == ColourMode::sixteen) {
    pen.fg = colourNumber(fg);
    pen.bg = colourNumber(bg);
  } else if (colours_ == ColourMode::eight) {
    pen.fg = colourNumber(fg & 7);
    pen.bg = colourNumber(bg & 7);
    if (fg & 8) pen.attrs |= Pen::kBold;
  } else {
    if (bg != 0 && fg == 0) pen.attrs |= Pen::kReverse;
    if (fg & 8) pen.attrs |= Pen::kBold;
  }
  return pen;
}

}  // namespace mervo::platform
