// The terminal on ncursesw. Everything reaches the real terminal through
// draw(): present stores the grid, a resize or a resume draws it again.
// curses reads the keys, sets the terminal's modes and knows its strings;
// the cells themselves go out through our CellWriter, which sends only the
// cells that changed, a colour change as one sequence, and no formatting
// at all for the cells beside each other in one pen. curses draws only the
// enlarge request, and is told to start afresh after it.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/linux/cell_writer.h"
#include "platform/linux/linux.h"
#include "platform/typed_text.h"

// After our headers: curses defines macros (scroll, clear) that clash.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace mervo::platform {

namespace {

constexpr const char* kEnlarge =
    "MERVO needs a terminal of at least 80 columns and 24 rows. Please enlarge this window.";

// Text palette order (black, blue, green, cyan, red, magenta, brown, white)
// to curses' (black, red, green, yellow, blue, magenta, cyan, white).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class ColourMode { none, eight, sixteen };

// The blocks of code page 437 that pictures are drawn with.
constexpr std::uint8_t kFullBlock = 219, kLowerHalf = 220, kUpperHalf = 223;

// Set while curses owns the terminal, for the signal handler.
volatile sig_atomic_t gCursesActive = 0;

// The terminal as the programs found it, for giving it back from a signal
// handler: a descriptor of its own for the output, its modes then, and
// /dev/null to send the output to once a signal to end has come.
int gTerminalFd = -1;
int gNullFd = -1;
termios gShellModes{};
volatile sig_atomic_t gShellModesKept = 0;
// Set while the output goes to /dev/null.
volatile sig_atomic_t gOutputDetached = 0;
// Set while our writer draws the cells, and curses takes no part in them;
// the sequence then puts the terminal in the state curses takes it to be in
// (its pen at rest, the cursor home), for a signal handler that gives the
// terminal back through curses.
volatile sig_atomic_t gWriterDraws = 0;
char gHandBackSequence[128];
std::size_t gHandBackLength = 0;

void keepShellTerminal() {
  if (gTerminalFd < 0) gTerminalFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (gNullFd < 0) gNullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  gShellModesKept = gTerminalFd >= 0 && ::tcgetattr(gTerminalFd, &gShellModes) == 0;
}

// Ctrl-S and Ctrl-Q reach the program as keys instead of stopping and
// starting the output; Ctrl-C, Ctrl-Z and Ctrl-\ still signal, but keep
// the keys typed before them (a key and Ctrl-Z read together: the key is
// still there after the stop). curses keeps the change as its program
// mode, so a resume after Ctrl-Z or after a child puts it back.
void takeFlowControlKeys() {
  termios modes{};
  if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  modes.c_lflag |= NOFLSH;
  if (::tcsetattr(STDOUT_FILENO, TCSANOW, &modes) == 0) def_prog_mode();
}

// Ctrl-Z: the handler gives the terminal back and stops the process with
// async-signal-safe calls only, using the sequences looked up here at the
// start; after the continue it puts the program's modes back and leaves the
// rest to the main flow (gResumed, and a byte on the wake-up pipe), which
// redraws through curses. Unlike curses' own handler it throws no input
// away.
char gLeaveSequence[256];
std::size_t gLeaveLength = 0;
volatile sig_atomic_t gResumed = 0;
int gResumeWake[2] = {-1, -1};

// A string of the terminal's, its padding ("$<5>") left out.
std::string withoutPadding(const char* text) {
  std::string out;
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return out;
  for (const char* c = text; *c; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* close = std::strchr(c, '>');
      if (close) {
        c = close;
        continue;
      }
    }
    out += *c;
  }
  return out;
}

std::string capability(const char* name) { return withoutPadding(tigetstr(name)); }

// The capability's string with its parameters filled in; empty if missing.
std::string withParameters(const char* name, int a, int b = 0) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(tiparm(text, a, b));
}

// withParameters for one capability, each string kept once made: tiparm
// is slow, and the same few places are gone to again and again.
struct KeptCapability {
  const char* name;
  std::unordered_map<std::uint32_t, std::string> kept{};

  std::string operator()(int a, int b = 0) {
    if (a < 0 || b < 0 || a > 0xFFFF || b > 0xFFFF) return withParameters(name, a, b);
    std::string& text = kept[static_cast<std::uint32_t>(a) << 16 | static_cast<std::uint32_t>(b)];
    if (text.empty()) text = withParameters(name, a, b);
    return text;
  }
};

// Appends the terminal's string for the capability to the leave sequence.
void appendCapability(const char* name) {
  for (char c : capability(name))
    if (gLeaveLength < sizeof gLeaveSequence) gLeaveSequence[gLeaveLength++] = c;
}

void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

extern "C" void onStop(int) {
  const int savedErrno = errno;
  const bool shown = gCursesActive;
  termios programModes{};
  const bool modesKept = shown && ::tcgetattr(gTerminalFd, &programModes) == 0;
  if (shown) {
    writeAll(gTerminalFd, gLeaveSequence, gLeaveLength);
    if (gShellModesKept) ::tcsetattr(gTerminalFd, TCSANOW, &gShellModes);
  }
  struct sigaction byDefault{}, ours{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::kill(::getpid(), SIGTSTP);
  // Here the process is stopped until it is continued.
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  if (shown) {
    if (modesKept) ::tcsetattr(gTerminalFd, TCSANOW, &programModes);
    gResumed = 1;
    if (gResumeWake[1] >= 0) {
      const char byte = 0;
      ssize_t ignored = ::write(gResumeWake[1], &byte, 1);
      (void)ignored;
    }
  }
  errno = savedErrno;
}

// Replaces curses' handler of Ctrl-Z, which flushes the input.
void catchStop() {
  gLeaveLength = 0;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) appendCapability(name);
  if (gResumeWake[0] < 0 && ::pipe2(gResumeWake, O_CLOEXEC | O_NONBLOCK) != 0)
    gResumeWake[0] = gResumeWake[1] = -1;
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onStop;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
}

void drainResumeWake() {
  char drain[64];
  while (gResumeWake[0] >= 0 && ::read(gResumeWake[0], drain, sizeof drain) > 0) {
  }
}

// The terminal keeps its input at Ctrl-C and Ctrl-\ (NOFLSH, for Ctrl-Z's
// sake): when one of them ends the program, what was typed ahead is thrown
// away here, as the terminal would have, so that no pasted line reaches the
// shell. Safe in a signal handler.
void dropTypedAheadAfterInterrupt() {
  const int sig = pendingEndSignal();
  if ((sig == SIGINT || sig == SIGQUIT) && gTerminalFd >= 0) ::tcflush(gTerminalFd, TCIFLUSH);
}

// Puts the output back on the terminal after detachTerminalOutput.
void reattachTerminalOutput() {
  sigset_t ends, old;
  sigemptyset(&ends);
  for (int sig : kEndSignals) sigaddset(&ends, sig);
  sigprocmask(SIG_BLOCK, &ends, &old);
  if (gOutputDetached && gTerminalFd >= 0 && ::dup2(gTerminalFd, STDOUT_FILENO) >= 0)
    gOutputDetached = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// NO_COLOR set to anything but "" asks for the terminal's own colours.
bool colourRefused() {
  const char* value = std::getenv("NO_COLOR");
  return value && *value;
}

// The user's locale decides the characters: a UTF-8 one shows code page 437
// as Unicode, any other gets ASCII, which every terminal shows as meant.
bool chooseLocale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The words of the text, each cut into pieces of at most width columns.
std::vector<std::string> wordsOf(const std::string& text, int width) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = std::min(text.find(' ', i), text.size());
    for (std::size_t at = i; at < end; at += static_cast<std::size_t>(width))
      words.push_back(text.substr(at, std::min(end - at, static_cast<std::size_t>(width))));
    i = end + 1;
  }
  return words;
}

// Sets the words in as few lines of at most width columns as they fit in,
// with lengths as even as they can be (the least sum of squared lengths);
// of two such settings the one with the longer last line wins, so that no
// word stands alone there when it need not.
std::vector<std::string> evenLines(const std::vector<std::string>& words, int width) {
  const int n = static_cast<int>(words.size());
  if (n == 0) return {};
  auto length = [&](int from, int to) {  // words [from, to) on one line
    int total = to - from - 1;
    for (int k = from; k < to; ++k) total += static_cast<int>(words[k].size());
    return total;
  };
  int fewest = 1;
  for (int from = 0, k = 1; k <= n; ++k)
    if (length(from, k) > width) ++fewest, from = k - 1;
  constexpr long kNone = -1;
  // cost[lines][i]: the least cost of words [0, i) in that many lines.
  std::vector<std::vector<long>> cost(fewest + 1, std::vector<long>(n + 1, kNone));
  std::vector<std::vector<int>> start(fewest + 1, std::vector<int>(n + 1, 0));
  cost[0][0] = 0;
  for (int lines = 1; lines <= fewest; ++lines)
    for (int i = 1; i <= n; ++i)
      for (int j = i - 1; j >= 0; --j) {
        const long len = length(j, i);
        if (len > width) break;
        if (cost[lines - 1][j] == kNone) continue;
        const long c = cost[lines - 1][j] + len * len;
        if (cost[lines][i] == kNone || c <= cost[lines][i]) cost[lines][i] = c, start[lines][i] = j;
      }
  std::vector<std::string> lines(fewest);
  for (int l = fewest, i = n; l > 0; i = start[l][i], --l) {
    for (int k = start[l][i]; k < i; ++k) lines[l - 1] += (k > start[l][i] ? " " : "") + words[k];
  }
  return lines;
}

// The request's lines for a width: each sentence starts a line, and each is
// set in even lines at spaces.
std::vector<std::string> wrapSentences(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(". ", i);
    end = end == std::string::npos ? text.size() : end + 1;
    for (std::string& line : evenLines(wordsOf(text.substr(i, end - i), width), width))
      lines.push_back(std::move(line));
    i = end + 1;
  }
  return lines;
}

class CursesTerminal final : public TerminalDevice {
 public:
  explicit CursesTerminal(SignalHandling handling) : handling_(handling) {
    utf8_ = chooseLocale();
    keepShellTerminal();
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      std::fprintf(stderr, "MERVO cannot drive this terminal (check TERM).\n");
      std::exit(1);
    }
    gCursesActive = 1;
    cbreak();
    takeFlowControlKeys();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(25);
    // Keys typed ahead must not hold back the drawing of the screen.
    typeahead(-1);
    setUpColours();
    setUpWriter();
    catchStop();
    // Until curses has once given the terminal back and taken it again it
    // writes out every cursor movement on its own (a write each, dozens a
    // frame); after one such turn it buffers a whole update.
    endwin();
    doupdate();
  }

  ~CursesTerminal() override;

  void release() {
    if (!screen_) return;
    reattachTerminalOutput();
    dropTypedAheadAfterInterrupt();
    if (!suspended_) {
      leaveDirect();
      endwin();
    }
    gCursesActive = 0;
    delscreen(screen_);
    screen_ = nullptr;
  }

  void present(const CellGrid& grid, int cursorRow, int cursorCol, bool cursorVisible) override {
    // Rows the same as in the grid last drawn need no look at their cells.
    const bool sameSize = grid_ && grid_->rows() == grid.rows() && grid_->cols() == grid.cols();
    const bool partly = sameSize && gridDrawn_ && grid.cols() > 0;
    rowsKept_.assign(static_cast<std::size_t>(grid.rows()), 0);
    if (partly)
      for (int r = 0; r < grid.rows(); ++r)
        rowsKept_[r] = std::memcmp(&grid.at(r, 0), &grid_->at(r, 0), sizeof(Cell) * grid.cols()) == 0;
    if (sameSize)
      *grid_ = grid;
    else
      grid_.emplace(grid);
    cursorRow_ = cursorRow;
    cursorCol_ = cursorCol;
    cursorVisible_ = cursorVisible;
    draw(partly);
  }

  int rows() override { return screen_ ? getmaxy(stdscr) : 25; }
  int cols() override { return screen_ ? getmaxx(stdscr) : 80; }

  int readKey(int timeoutMs) override {
    if (!screen_ || suspended_) return kNoKey;
    if (peeked_ != kNoKey) return std::exchange(peeked_, kNoKey);
    if (!typedAhead_.empty()) return nextTyped();
    const std::int64_t deadline = timeoutMs >= 0 ? nowMs() + timeoutMs : -1;
    int stalls = 0, phantoms = 0;
    for (;;) {
      if (endsFromMainFlow() && pendingEndSignal()) throw Interrupted{};
      if (gResumed) draw();
      // Keys curses already holds first, then a sleep on the terminal and on
      // the signals' wake-up pipes together.
      wtimeout(stdscr, 0);
      const int waitingBefore = waitingBytes();
      wint_t ch = 0;
      int rc = wget_wch(stdscr, &ch);
      if (rc == KEY_CODE_YES) {
        if (ch != KEY_RESIZE) return keyCode(ch);
        forgetDrawn();
        draw();
        continue;
      }
      if (rc == OK) {
        if (const int key = character(ch); key != kNoKey) return key;
        continue;  // a character that takes no room
      }
      int wait = -1;
      if (deadline >= 0) {
        wait = static_cast<int>(std::max<std::int64_t>(0, deadline - nowMs()));
        if (wait == 0) return kNoKey;
      }
      // Bytes waited and curses took none of them: it cannot read the
      // terminal (a read error).
      stalls = waitingBefore > 0 && waitingBytes() == waitingBefore ? stalls + 1 : 0;
      if (stalls >= 3) terminalLost();
      sleepOn(wait, phantoms);
    }
  }

  bool keyWaiting() override {
    if (peeked_ == kNoKey) peeked_ = readKey(0);
    return peeked_ != kNoKey;
  }

  // Sleeps on the terminal without reading it, so that the key stays in the
  // terminal's queue: after the program's end the shell reads it.
  bool awaitKey(int timeoutMs) override {
    if (!screen_ || suspended_) return false;
    if (peeked_ != kNoKey || !typedAhead_.empty()) return true;
    const std::int64_t deadline = nowMs() + std::max(timeoutMs, 0);
    int phantoms = 0;
    for (;;) {
      if (endsFromMainFlow() && pendingEndSignal()) throw Interrupted{};
      if (gResumed) draw();
      // A resize reaches the program only as a key that curses reads.
      if (resizedSinceDrawn() && keyWaiting()) return true;
      if (waitingBytes() > 0) return true;
      const int wait = static_cast<int>(std::max<std::int64_t>(0, deadline - nowMs()));
      if (wait == 0) return false;
      sleepOn(wait, phantoms);
    }
  }

  // A sleep on the signals' wake-up pipes alone: the terminal is not read.
  void pause(int ms) override {
    if (endsFromMainFlow() && pendingEndSignal()) throw Interrupted{};
    pollfd p[2] = {{endsFromMainFlow() ? endSignalWakeFd() : -1, POLLIN, 0},
                   {gResumeWake[0], POLLIN, 0}};
    poll(p, 2, std::max(ms, 0));
    if (gResumed) draw();
  }

  void redraw() override {
    if (!screen_ || suspended_) return;
    leaveDirect();
    clearok(curscr, TRUE);
    cursorShown_ = -1;
    draw();
  }

  void suspend() override {
    if (!screen_ || suspended_) return;
    leaveDirect();
    def_prog_mode();
    endwin();
    suspended_ = true;
    gCursesActive = 0;
  }

  void resume() override {
    if (!screen_ || !suspended_) return;
    reset_prog_mode();
    suspended_ = false;
    gCursesActive = 1;
    // The child drew on the terminal behind our back.
    clearok(curscr, TRUE);
    cursorShown_ = -1;
    draw();
  }

  void bell() override {
    if (screen_ && !suspended_) beep();
  }

 private:
  void setUpColours() {
    if (colourRefused() || !has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 256)
      colours_ = ColourMode::sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
      colours_ = ColourMode::eight;
    else
      return;
    const int n = colours_ == ColourMode::sixteen ? 16 : 8;
    const int resting = restingColour();
    assume_default_colors(cursesColour(resting), cursesColour(0));
    for (int bg = 0; bg < n; ++bg)
      for (int fg = 0; fg < n; ++fg) {
        int pair = pairFor(fg, bg);
        if (pair != 0) init_pair(static_cast<short>(pair), cursesColour(fg), cursesColour(bg));
      }
  }

  // curses ends every update by putting the terminal back to pair 0 with
  // no attributes, and starts the next from there. Pair 0 is therefore
  // the colour written most: that of typed text, bright green on black
  // (green with bold on eight colours), so that a typed key costs its
  // character alone.
  int restingColour() const { return colours_ == ColourMode::sixteen ? 10 : 7; }

  short cursesColour(int c) const {
    return static_cast<short>(kCursesColour[c & 7] + (colours_ == ColourMode::sixteen ? (c & 8) : 0));
  }

  // Pair 0 is the resting colour on black, and black on black takes its
  // number.
  int pairFor(int fg, int bg) const {
    const int n = colours_ == ColourMode::sixteen ? 16 : 8;
    const int resting = restingColour();
    int pair = bg * n + fg;
    if (pair == resting) return 0;
    if (pair == 0) return resting;
    return pair;
  }

  // Without UTF-8 the cell's ASCII form; a block (full or half) becomes a
  // space in its lit colour, as long as there are colours to show it.
  // Without colours a half block lit in one half only, or in both, becomes
  // the block of its lit part, so a picture keeps its shape.
  Cell shownCell(const Cell& cell) const {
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
      return Cell{' ', cell.fg, static_cast<std::uint8_t>((cell.fg & 15) != 0 ? cell.fg & 15 : cell.bg)};
    return Cell{static_cast<std::uint8_t>(cp437ToAscii(cell.ch)), cell.fg, cell.bg};
  }

  // fg 16..31 is 0..15 blinking; a background above 15 folds to bg % 16. On
  // eight colours a bright foreground is bold and a bright background its
  // dark half; without colours a bright foreground is bold too.
  Pen penOf(const Cell& cell) const {
    const int fg = cell.fg & 15;
    const int bg = cell.bg & 15;
    Pen pen;
    if (cell.fg & 16) pen.attrs |= Pen::kBlink;
    if (colours_ == ColourMode::sixteen) {
      pen.fg = cursesColour(fg);
      pen.bg = cursesColour(bg);
    } else if (colours_ == ColourMode::eight) {
      pen.fg = cursesColour(fg & 7);
      pen.bg = cursesColour(bg & 7);
      if (fg & 8) pen.attrs |= Pen::kBold;
    } else {
      if (bg != 0 && fg == 0) pen.attrs |= Pen::kReverse;
      if (fg & 8) pen.attrs |= Pen::kBold;
    }
    return pen;
  }

  // The pen curses takes the terminal to be in between its updates: no
  // attributes, pair 0.
  Pen restingPen() const {
    if (colours_ == ColourMode::none) return Pen{};
    return Pen{0, cursesColour(restingColour()), cursesColour(0)};
  }

  // The strings the cells are written with, looked up once; every cell's
  // glyph in the locale's form.
  void setUpWriter() {
    TerminalStrings t;
    t.resetAttributes = capability("sgr0");
    t.bold = capability("bold");
    t.blink = capability("blink");
    t.reverse = capability("rev");
    if (colours_ != ColourMode::none) {
      const int n = colours_ == ColourMode::sixteen ? 16 : 8;
      const bool ansi = !capability("setaf").empty(), ansiBack = !capability("setab").empty();
      for (int c = 0; c < n; ++c) {
        // setf and setb number the colours blue first: red and blue change places.
        const int legacy = (c & ~5) | ((c & 1) << 2) | ((c & 4) >> 2);
        t.setForeground.push_back(ansi ? withParameters("setaf", c) : withParameters("setf", legacy));
        t.setBackground.push_back(ansiBack ? withParameters("setab", c) : withParameters("setb", legacy));
      }
    }
    t.cursorAddress = KeptCapability{"cup"};
    if (!capability("hpa").empty()) t.columnAddress = KeptCapability{"hpa"};
    if (!capability("cuf").empty()) t.cursorRight = KeptCapability{"cuf"};
    t.cursorRightOne = capability("cuf1");
    t.wrapsAtOnce = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    t.insertCharacter = capability("ich1");
    t.enterInsert = capability("smir");
    t.leaveInsert = capability("rmir");
    writer_.emplace(t);
    CellWriter handBack(std::move(t));
    handBack.setSize(1, 1);
    handBack.setPen(restingPen());
    handBack.moveTo(0, 0);
    const std::string sequence = handBack.take();
    gHandBackLength = std::min(sequence.size(), sizeof gHandBackSequence);
    std::memcpy(gHandBackSequence, sequence.data(), gHandBackLength);
    for (int b = 0; b < 256; ++b) {
      glyphs_[b].clear();
      if (utf8_)
        appendUtf8(glyphs_[b], cp437ToUnicode(static_cast<std::uint8_t>(b)));
      else
        glyphs_[b] = std::string(1, static_cast<char>(b));
    }
  }

  // Sends what the writer has made.
  void sendWritten() {
    const std::string out = writer_->take();
    writeAll(STDOUT_FILENO, out.data(), out.size());
  }

  // curses hands the screen over cleared, with its pen at rest and the
  // cursor home; the writer then puts every cell once.
  void enterDirect() {
    werase(stdscr);
    wmove(stdscr, 0, 0);
    wnoutrefresh(stdscr);
    doupdate();
    writer_->forget();
    forgetDrawn();
    gWriterDraws = 1;
  }

  // Gives the screen back to curses in the state it takes it to be in: its
  // pen at rest and the cursor home. What the screen shows it does not
  // know, so its next update clears it first.
  void leaveDirect() {
    if (!gWriterDraws) return;
    writer_->setPen(restingPen());
    writer_->moveTo(0, 0);
    sendWritten();
    clearok(curscr, TRUE);
    forgetDrawn();
    gWriterDraws = 0;
  }

  void showCursor(int visibility) {
    if (cursorShown_ == visibility) return;
    curs_set(visibility);
    cursorShown_ = visibility;
  }

  // The next draw puts every cell.
  void forgetDrawn() { drawnRows_ = drawnCols_ = 0; }

  // Whether the terminal's size differs from the one curses knows.
  bool resizedSinceDrawn() const {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
    return ws.ws_row != getmaxy(stdscr) || ws.ws_col != getmaxx(stdscr);
  }

  // After a stop the terminal shows what the shell left: curses learns that
  // it gave the terminal away, and its next update takes it back whole.
  void takeBackAfterStop() {
    gResumed = 0;
    // The stop reset the pen behind the writer's back.
    writer_->forget();
    leaveDirect();
    drainResumeWake();
    endwin();
    clearok(curscr, TRUE);
    cursorShown_ = -1;
  }

  // With onlyChangedRows, the rows that rowsKept_ marks, and the blank
  // ones past the grid, are as drawn last time.
  void draw(bool onlyChangedRows = false) {
    gridDrawn_ = false;
    if (!screen_ || suspended_) return;
    if (gResumed) {
      takeBackAfterStop();
      if (!grid_) doupdate();
    }
    if (!grid_) return;
    const int termRows = getmaxy(stdscr);
    const int termCols = getmaxx(stdscr);
    const CellGrid& g = *grid_;
    // The text screen is 80x25, or 80x24 on a terminal of fewer rows.
    const bool textScreen =
        (g.rows() == Screen::kRows || g.rows() == Screen::kRows - 1) && g.cols() == Screen::kCols;
    if (textScreen && (termRows < g.rows() || termCols < Screen::kCols)) {
      leaveDirect();
      drawEnlarge(termRows, termCols);
      wnoutrefresh(stdscr);
      doupdate();
      return;
    }
    if (!gWriterDraws) enterDirect();
    const Cell blank{' ', 0, 0};
    // The terminal shows what the last draw put there: only the cells that
    // changed since are put again.
    const bool known = drawnRows_ == termRows && drawnCols_ == termCols;
    if (!known) {
      drawn_.assign(static_cast<std::size_t>(termRows) * static_cast<std::size_t>(termCols), Cell{});
      drawnRows_ = termRows;
      drawnCols_ = termCols;
      writer_->setSize(termRows, termCols);
      writer_->forget();
    }
    const bool inside = cursorRow_ >= 1 && cursorRow_ <= std::min(termRows, g.rows()) &&
                        cursorCol_ >= 1 && cursorCol_ <= std::min(termCols, g.cols());
    const bool cursorShown = cursorVisible_ && inside;
    if (!cursorShown) showCursor(0);
    for (int r = 0; r < termRows; ++r) {
      if (known && onlyChangedRows && (r >= g.rows() || rowsKept_[r])) continue;
      for (int c = 0; c < termCols; ++c) {
        const Cell cell = shownCell((r < g.rows() && c < g.cols()) ? g.at(r, c) : blank);
        Cell& before = drawn_[static_cast<std::size_t>(r) * termCols + c];
        if (known && before == cell) continue;
        before = cell;
        writer_->put(r, c, penOf(cell), glyphs_[cell.ch]);
      }
    }
    gridDrawn_ = true;
    if (cursorShown) writer_->moveTo(cursorRow_ - 1, cursorCol_ - 1);
    sendWritten();
    if (cursorShown) showCursor(1);
    // A resize leaves curses' window marked as changed, and curses would
    // then draw its stale copy when it next reads a key.
    wnoutrefresh(stdscr);
  }

  void drawEnlarge(int termRows, int termCols) {
    forgetDrawn();
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    werase(stdscr);
    if (termRows > 0 && termCols > 0) {
      std::vector<std::string> lines = wrapSentences(kEnlarge, termCols);
      int top = std::max(0, (termRows - static_cast<int>(lines.size())) / 2);
      for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < termRows; ++i) {
        int left = std::max(0, (termCols - static_cast<int>(lines[i].size())) / 2);
        mvwaddnstr(stdscr, top + static_cast<int>(i), left, lines[i].c_str(), termCols - left);
      }
    }
    showCursor(0);
  }

  // Enter, Backspace, Escape and the other control keys as their codes,
  // every other character as the first byte of its typed form (kNoKey when
  // it has none). Backspace is DEL or ^H, whichever the terminal sends.
  int character(wint_t ch) {
    switch (ch) {
      case L'\r':
      case L'\n':
        return kEnter;
      case 127:
      case 8:
        return kBackspace;
      case 27:
        return escapeOrSequence();
      default:
        break;
    }
    if (ch < 32) return static_cast<int>(ch);
    // Any other character is text: its form goes in byte by byte.
    typedAhead_ += typedForm(static_cast<char32_t>(ch));
    return nextTyped();
  }

  int nextTyped() {
    if (typedAhead_.empty()) return kNoKey;
    const auto b = static_cast<unsigned char>(typedAhead_.front());
    typedAhead_.erase(0, 1);
    return b;
  }

  // curses turns the key sequences of this TERM's terminfo entry into key
  // codes; any other (another terminal's keys, Alt with a key) arrives as
  // Escape with its bytes right behind. Such a sequence is taken whole as
  // one key, so none of its bytes reach a line: the editing keys in their
  // xterm and VT forms by name, the rest as kOtherKey.
  int escapeOrSequence() {
    constexpr int kFollowMs = 25;
    auto next = [](wint_t& ch) {
      wtimeout(stdscr, kFollowMs);
      return wget_wch(stdscr, &ch);
    };
    wint_t ch = 0;
    int rc = next(ch);
    if (rc == ERR) return kEscape;
    if (rc == KEY_CODE_YES) {
      if (ch != KEY_RESIZE) return keyCode(ch);
      forgetDrawn();
      draw();
      return kEscape;
    }
    if (ch == L'O') {  // SS3: one more byte
      if (next(ch) != OK) return kOtherKey;
      return sequenceKey(ch, L"");
    }
    if (ch != L'[') return kOtherKey;
    // CSI: parameters up to a final byte. The console's F1 to F5 are
    // "ESC [ [" and a letter.
    std::wstring params;
    if (next(ch) != OK) return kOtherKey;
    if (ch == L'[') {
      next(ch);
      return kOtherKey;
    }
    for (int i = 0; i < 16 && !(ch >= 0x40 && ch <= 0x7E); ++i) {
      params.push_back(static_cast<wchar_t>(ch));
      if (next(ch) != OK) return kOtherKey;
    }
    return sequenceKey(ch, params);
  }

  // The editing key a sequence's final byte and parameters name; a key with
  // a modifier (Shift, Ctrl: "1;5C") is some other key.
  static int sequenceKey(wint_t final, const std::wstring& params) {
    struct Named {
      wchar_t final;
      const wchar_t* params;
      int key;
    };
    static constexpr Named kNamed[] = {
        {L'A', L"", kUp},      {L'B', L"", kDown},     {L'C', L"", kRight},
        {L'D', L"", kLeft},    {L'H', L"", kHome},     {L'F', L"", kEnd},
        {L'~', L"1", kHome},   {L'~', L"7", kHome},    {L'~', L"4", kEnd},
        {L'~', L"8", kEnd},    {L'~', L"3", kDelete},
    };
    for (const Named& n : kNamed)
      if (static_cast<wint_t>(n.final) == final && params == n.params) return n.key;
    return kOtherKey;
  }

  static int keyCode(wint_t code) {
    struct Named {
      wint_t code;
      int key;
    };
    static constexpr Named kNamed[] = {
        {KEY_ENTER, kEnter}, {KEY_BACKSPACE, kBackspace}, {KEY_UP, kUp},
        {KEY_DOWN, kDown},   {KEY_LEFT, kLeft},           {KEY_RIGHT, kRight},
        {KEY_HOME, kHome},   {KEY_END, kEnd},             {KEY_DC, kDelete},
        {KEY_FIND, kHome},   {KEY_SELECT, kEnd},  // a VT220's keys in their place
    };
    for (const Named& n : kNamed)
      if (n.code == code) return n.key;
    return kOtherKey;
  }

  bool endsFromMainFlow() const { return handling_ == SignalHandling::fromMainFlow; }

  // The bytes the terminal holds for us, or -1 when it cannot tell.
  static int waitingBytes() {
    int n = 0;
    return ::ioctl(STDIN_FILENO, FIONREAD, &n) == 0 ? n : -1;
  }

  enum class Input { ready, phantom, gone };

  // Sleeps until the terminal has input, a signal comes or the time runs
  // out. gone when the terminal hung up; phantom when it reports input that
  // is not there, which a terminal at its end does at every look, and a
  // live one only once, when its input was flushed in between. Bytes that
  // curses read but could not decode are no sign of anything: they are
  // dropped.
  Input sleepForInput(int waitMs) {
    const int wake = endsFromMainFlow() ? endSignalWakeFd() : -1;
    pollfd p[3] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}, {gResumeWake[0], POLLIN, 0}};
    const int n = poll(p, 3, waitMs);
    if (n < 0) return Input::ready;  // a signal: the caller looks at it
    if (wake >= 0 && (p[1].revents & POLLIN)) drainEndSignalWake();
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Input::gone;
    return (p[0].revents & POLLIN) && waitingBytes() == 0 ? Input::phantom : Input::ready;
  }

  // A terminal that hung up, or that reports missing input three times in a
  // row, is gone.
  void sleepOn(int waitMs, int& phantoms) {
    const Input input = sleepForInput(waitMs);
    phantoms = input == Input::phantom ? phantoms + 1 : 0;
    if (input == Input::gone || phantoms >= 3) terminalLost();
  }

  // Without a terminal there is nobody to talk to: end as a hang-up would.
  [[noreturn]] void terminalLost() {
    if (endsFromMainFlow()) {
      noteEndSignal(SIGHUP);
      throw Interrupted{};
    }
    release();
    std::fflush(nullptr);
    std::_Exit(1);
  }

  SignalHandling handling_;
  SCREEN* screen_ = nullptr;
  ColourMode colours_ = ColourMode::none;
  bool utf8_ = true;
  bool suspended_ = false;
  std::optional<CellGrid> grid_;
  bool gridDrawn_ = false;  // the cells of grid_ are on the terminal
  std::vector<char> rowsKept_;
  std::vector<Cell> drawn_;  // the cells the terminal shows, as shown
  std::optional<CellWriter> writer_;  // draws the cells while gWriterDraws is set
  std::string glyphs_[256];
  int drawnRows_ = 0, drawnCols_ = 0;
  int peeked_ = kNoKey;  // a key keyWaiting took from curses for the next read
  std::string typedAhead_;  // the rest of a typed character's form ("..." for "…")
  int cursorRow_ = 1, cursorCol_ = 1;
  bool cursorVisible_ = true;
  int cursorShown_ = -1;
};

CursesTerminal* gTerminal = nullptr;

CursesTerminal::~CursesTerminal() {
  release();
  if (gTerminal == this) gTerminal = nullptr;
}

}  // namespace

std::unique_ptr<TerminalDevice> makeCursesTerminal(SignalHandling handling) {
  auto terminal = std::make_unique<CursesTerminal>(handling);
  gTerminal = terminal.get();
  return terminal;
}

void releaseCursesTerminal() {
  if (gTerminal) gTerminal->release();
}

void detachTerminalOutput() {
  if (gTerminalFd >= 0 && gNullFd >= 0 && ::dup2(gNullFd, STDOUT_FILENO) >= 0) gOutputDetached = 1;
}

void restoreTerminalModesFromSignal() {
  if (gShellModesKept) ::tcsetattr(gTerminalFd, TCSANOW, &gShellModes);
}

// For the signal handler: gives the terminal back if curses holds it. Not
// async-signal-safe in the strict sense, but the process is about to die and
// a restored terminal is worth the risk.
void restoreTerminalFromSignal() {
  dropTypedAheadAfterInterrupt();
  if (gCursesActive) {
    gCursesActive = 0;
    if (gWriterDraws) writeAll(STDOUT_FILENO, gHandBackSequence, gHandBackLength);
    endwin();
  }
}

}  // namespace mervo::platform
