// The full-screen terminal: one owner of the terminal's modes, its keys and
// its output. Everything reaches the terminal through draw(): present
// stores the grid, a resize or a return from a stop draws it again. Keys
// are read and decoded here (KeyDecoder), cells go out through
// TerminalOutput, and the signals' handlers only note what came: every wait
// sleeps on their wake-up pipes and acts on it.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/enlarge_request.h"
#include "platform/linux/linux.h"
#include "platform/linux/signals.h"
#include "platform/linux/terminal_keys.h"
#include "platform/linux/terminal_modes.h"
#include "platform/linux/terminal_output.h"
#include "platform/linux/terminfo.h"

namespace mervo::platform {

namespace {

// How long the rest of a key's sequence or of a character may take after
// its first byte: a lone Escape is the Escape key after it.
constexpr int kFollowMs = 25;

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The user's locale decides the characters shown: a UTF-8 one shows code
// page 437 as Unicode, any other gets ASCII, which every terminal shows as
// meant. Typed keys are decoded as UTF-8 in every locale.
bool chooseLocale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The output goes through a description of the terminal of its own, made
// non-blocking, so that a write never waits past a signal to end. Where
// the terminal cannot be opened again (it belongs to another user, after
// su), a copy of standard output, whose shared description is then
// non-blocking only while the program has the terminal.
struct Output {
  int fd;
  bool shared;
};
Output openOutput() {
  const int own = ::open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (own >= 0 && ::isatty(own)) return {own, false};
  if (own >= 0) ::close(own);
  return {::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3), true};
}

std::vector<KeyString> terminalKeyStrings() {
  std::vector<KeyString> keys;
  for (std::size_t i = 0; i < kTerminfoKeyCount; ++i) {
    std::string bytes = terminfoString(kTerminfoKeys[i].name);
    if (!bytes.empty()) keys.push_back({std::move(bytes), kTerminfoKeys[i].key});
  }
  return keys;
}

class FullScreenTerminal final : public TerminalDevice {
 public:
  explicit FullScreenTerminal(SignalHandling handling) : handling_(handling) {
    const bool utf8 = chooseLocale();
    const Output output = openOutput();
    out_ = output.fd;
    if (out_ < 0 || !loadTerminfo(out_)) {
      std::fprintf(stderr, "MERVO cannot drive this terminal (check TERM).\n");
      std::exit(1);
    }
    output_.emplace(out_, utf8);
    decoder_ = KeyDecoder(terminalKeyStrings());
    modes_.take(STDIN_FILENO);
    if (output.shared) modes_.writeWithoutWaiting(out_);
    catchTerminalEvents(true);
    readSize();
    output_->enter();
    output_->showCursor(false);
    send();
    setFullScreenShown(true);
  }

  ~FullScreenTerminal() override;

  void release() {
    if (released_) return;
    released_ = true;
    // The terminal kept the keys typed ahead of Ctrl-C or Ctrl-\ (for
    // Ctrl-Z's sake); they are thrown away, as it would have, so that no
    // pasted line reaches the shell.
    const int sig = pendingEndSignal();
    if (sig == SIGINT || sig == SIGQUIT) ::tcflush(STDIN_FILENO, TCIFLUSH);
    if (!suspended_) {
      output_->leave(rows_);
      send();
    }
    modes_.giveBack();
    setFullScreenShown(false);
    for (int s : {SIGTSTP, SIGWINCH, SIGCONT}) ::signal(s, SIG_DFL);
    ::close(out_);
  }

  void present(const CellGrid& grid, int cursorRow, int cursorCol, bool cursorVisible) override {
    // Rows the same as in the grid last drawn need no look at their cells.
    const bool sameSize = grid_ && grid_->rows() == grid.rows() && grid_->cols() == grid.cols();
    const bool partly = sameSize && gridDrawn_ && grid.cols() > 0;
    rowsKept_.assign(static_cast<std::size_t>(grid.rows()), 0);
    if (partly)
      for (int r = 0; r < grid.rows(); ++r)
        rowsKept_[r] =
            std::memcmp(&grid.at(r, 0), &grid_->at(r, 0), sizeof(Cell) * grid.cols()) == 0;
    if (sameSize)
      *grid_ = grid;
    else
      grid_.emplace(grid);
    cursorRow_ = cursorRow;
    cursorCol_ = cursorCol;
    cursorVisible_ = cursorVisible;
    if (!handleTerminalEvents()) draw(partly);
  }

  int rows() override {
    winsize ws{};
    return ::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 ? ws.ws_row : rows_;
  }
  int cols() override {
    winsize ws{};
    return ::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : cols_;
  }

  int takeKey(int timeoutMs) override { return awaitDecoded(timeoutMs) ? decoder_.take() : kNoKey; }

  // Sleeps on the terminal without reading it, so that the key stays in the
  // terminal's queue: after the program's end the shell reads it.
  bool peekKey(int timeoutMs) override {
    if (!shown()) return false;
    const std::int64_t deadline = nowMs() + std::max(timeoutMs, 0);
    int phantoms = 0;
    for (;;) {
      handleEvents();
      if (decoder_.hasKey() || decoder_.holdsUnfinished()) return true;
      int waiting = 0;
      if (::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0) return true;
      const int wait = static_cast<int>(std::max<std::int64_t>(0, deadline - nowMs()));
      if (wait == 0) return false;
      // Readable with nothing to read, again and again: a terminal at its end.
      const bool readable = sleep(wait, true);
      waiting = 0;
      const bool phantom =
          readable && ::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0;
      phantoms = phantom ? phantoms + 1 : 0;
      if (phantoms >= 3) terminalLost();
    }
  }

  // A sleep on the signals' wake-up pipes alone: the terminal is not read.
  void pause(int ms) override {
    const std::int64_t deadline = nowMs() + std::max(ms, 0);
    for (;;) {
      handleEvents();
      const int wait = static_cast<int>(std::max<std::int64_t>(0, deadline - nowMs()));
      if (wait == 0) return;
      sleep(wait, false);
    }
  }

  void redraw() override {
    if (!shown()) return;
    output_->forget();
    forgetDrawn();
    draw();
  }

  // The child gets the terminal as the shell left it; a Ctrl-Z meanwhile
  // stops the child and this process at once.
  void suspend() override {
    if (!shown()) return;
    output_->leave(rows_);
    send();
    modes_.giveBack();
    catchTerminalEvents(false);
    setFullScreenShown(false);
    suspended_ = true;
  }

  void resume() override {
    if (released_ || !suspended_) return;
    suspended_ = false;
    modes_.takeAgain();
    catchTerminalEvents(true);
    setFullScreenShown(true);
    // A stop, resize or continue meanwhile is all in the whole redraw.
    takeTerminalEvents();
    takeBack();
  }

  void bell() override {
    if (!shown()) return;
    output_->bell();
    send();
  }

 private:
  bool shown() const { return !released_ && !suspended_; }
  bool endsFromMainFlow() const { return handling_ == SignalHandling::fromMainFlow; }

  void send() {
    if (outputLost_) return;
    if (!output_->send() && pendingEndSignal()) outputLost_ = true;
  }

  // Waits until a key is decoded or the time runs out (negative: no limit).
  bool awaitDecoded(int timeoutMs) {
    if (!shown()) return false;
    const std::int64_t deadline = timeoutMs >= 0 ? nowMs() + timeoutMs : -1;
    // Reported readable with nothing to read, again and again: a terminal
    // at its end (a live one does it once, when its input was flushed).
    int phantoms = 0;
    bool readable = false;
    for (;;) {
      handleEvents();
      if (decoder_.hasKey()) return true;
      if (const int got = readWaiting(); got > 0) {
        phantoms = 0;
        continue;
      } else if (got < 0 || (readable && ++phantoms >= 3)) {
        terminalLost();
      }
      readable = false;
      // A key's start that nothing followed in time is settled.
      if (decoder_.holdsUnfinished() && nowMs() - lastByteMs_ >= kFollowMs) {
        decoder_.settle();
        continue;
      }
      int wait =
          deadline < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(0, deadline - nowMs()));
      if (decoder_.holdsUnfinished()) {
        const int follow =
            static_cast<int>(std::max<std::int64_t>(0, lastByteMs_ + kFollowMs - nowMs()));
        wait = wait < 0 ? follow : std::min(wait, follow);
      }
      if (wait == 0 && !decoder_.holdsUnfinished()) return false;
      if (wait == 0) {
        if (deadline >= 0 && nowMs() >= deadline) return false;
        continue;
      }
      readable = sleep(wait, true);
    }
  }

  // Feeds the decoder the bytes the terminal holds, one at a time up to
  // the end of the next key, or all of them: what follows a program's last
  // key stays in the terminal for whoever reads it next (the program that
  // started this one). The count read, or -1 when the terminal is gone.
  int readWaiting(bool all = false) {
    int total = 0;
    char bytes[4096];
    while (all || !decoder_.hasKey()) {
      const ssize_t n = ::read(STDIN_FILENO, bytes, all ? sizeof bytes : 1);
      if (n > 0) {
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
        total += static_cast<int>(n);
        lastByteMs_ = nowMs();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && total == 0) return -1;
      break;
    }
    return total;
  }

  // Sleeps until the terminal has input (when asked), a signal comes or
  // the time runs out; answers whether the terminal was reported readable.
  // A hang-up ends here.
  bool sleep(int waitMs, bool onInput) {
    pollfd p[3] = {{onInput ? STDIN_FILENO : -1, POLLIN, 0},
                   {endSignalWakeFd(), POLLIN, 0},
                   {terminalEventWakeFd(), POLLIN, 0}};
    if (::poll(p, 3, waitMs) <= 0) return false;
    if (p[1].revents & POLLIN) drainEndSignalWake();
    // The events are taken after the wake-up pipe is emptied, so that one
    // noted in between wakes the next sleep.
    if (p[2].revents & POLLIN) drainTerminalEventWake();
    // A hang-up's signal goes before the hang-up seen here.
    if (pendingEndSignal()) return false;
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) terminalLost();
    return (p[0].revents & POLLIN) != 0;
  }

  // What the signals asked for, in every wait: the end, a stop, a redraw.
  void handleEvents() {
    if (const int sig = pendingEndSignal()) {
      if (endsFromMainFlow()) throw Interrupted{};
      release();
      std::fflush(nullptr);
      endAsKilledBy(sig);
    }
    handleTerminalEvents();
  }

  // Answers whether the grid was drawn anew.
  bool handleTerminalEvents() {
    if (!shown()) return false;
    const int events = takeTerminalEvents();
    if (events & kStopAsked) {
      stopNow();
      return true;
    }
    if (events & kContinued) modes_.takeAgain();
    if (!(events & (kResized | kContinued))) return false;
    readSize();
    forgetDrawn();
    draw();
    return true;
  }

  // Ctrl-Z: whatever the terminal holds becomes the program's first, so that
  // no key typed ahead reaches the shell; then the terminal goes back as the
  // shell left it, the process stops, and after the continue the terminal
  // is taken again and drawn whole.
  void stopNow() {
    if (readWaiting(true) < 0) terminalLost();
    output_->leave(rows_);
    send();
    modes_.giveBack();
    setFullScreenShown(false);
    stopAsAsked();
    setFullScreenShown(true);
    modes_.takeAgain();
    // The continue itself was noted too: it asks for nothing more.
    drainTerminalEventWake();
    takeTerminalEvents();
    takeBack();
  }

  // After somebody else had the terminal: it is taken and drawn whole.
  void takeBack() {
    output_->enter();
    readSize();
    forgetDrawn();
    draw();
  }

  void readSize() {
    winsize ws{};
    if (::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      rows_ = ws.ws_row;
      cols_ = ws.ws_col;
    } else {
      rows_ = terminfoNumber("lines") > 0 ? terminfoNumber("lines") : Screen::kRows;
      cols_ = terminfoNumber("cols") > 0 ? terminfoNumber("cols") : Screen::kCols;
    }
  }

  // The next draw puts every cell.
  void forgetDrawn() { drawnRows_ = drawnCols_ = 0; }

  // With onlyChangedRows, the rows that rowsKept_ marks, and the blank
  // ones past the grid, are as drawn last time.
  void draw(bool onlyChangedRows = false) {
    const bool wasDrawn = gridDrawn_;
    gridDrawn_ = false;
    if (!shown() || !grid_) return;
    const CellGrid& g = *grid_;
    // The text screen is 80x25, or 80x24 on a terminal of fewer rows. A
    // terminal of 24 rows shows the 25-row screen without its last row
    // while that is blank, else without its first, until the next screen
    // is laid out for 24.
    const bool textScreen =
        (g.rows() == Screen::kRows || g.rows() == Screen::kRows - 1) && g.cols() == Screen::kCols;
    if (textScreen && (rows_ < Screen::kRows - 1 || cols_ < Screen::kCols)) {
      const CellGrid request =
          enlargeRequest(rows_, cols_, output_->colours() == ColourMode::sixteen ? 10 : 7);
      putCells(request, 0, false);
      output_->showCursor(false);
      send();
      return;
    }
    const int offset = textScreen && rows_ < g.rows() && !lastRowFree(g) ? g.rows() - rows_ : 0;
    putCells(g, offset, onlyChangedRows && wasDrawn && offset == drawnOffset_);
    gridDrawn_ = true;
    drawnOffset_ = offset;
    const int row = cursorRow_ - 1 - offset;
    const bool cursorShown = cursorVisible_ && row >= 0 &&
                             row < std::min(rows_, g.rows() - offset) && cursorCol_ >= 1 &&
                             cursorCol_ <= std::min(cols_, g.cols());
    if (cursorShown) {
      output_->moveCursor(row, cursorCol_ - 1);
      output_->showCursor(true);
    } else {
      output_->showCursor(false);
    }
    send();
  }

  // Whether the grid's last row can be left out: blank, and not where the
  // cursor is.
  bool lastRowFree(const CellGrid& g) const {
    const int last = g.rows() - 1;
    if (cursorVisible_ && cursorRow_ - 1 == last) return false;
    for (int c = 0; c < g.cols(); ++c)
      if (g.at(last, c).ch != ' ' && g.at(last, c).ch != 0) return false;
    return true;
  }

  // Puts the cells of the grid, from its row offset on, that differ from
  // what the terminal shows.
  void putCells(const CellGrid& g, int offset, bool onlyChangedRows) {
    const bool known = drawnRows_ == rows_ && drawnCols_ == cols_;
    if (!known) {
      drawn_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), Cell{});
      drawnRows_ = rows_;
      drawnCols_ = cols_;
      output_->setSize(rows_, cols_);
      output_->forget();
      output_->showCursor(false);
    }
    const Cell blank{' ', 0, 0};
    for (int r = 0; r < rows_; ++r) {
      const int source = r + offset;
      if (known && onlyChangedRows && (source >= g.rows() || rowsKept_[source])) continue;
      for (int c = 0; c < cols_; ++c) {
        const Cell cell = (source < g.rows() && c < g.cols()) ? g.at(source, c) : blank;
        Cell& before = drawn_[static_cast<std::size_t>(r) * cols_ + c];
        if (known && before == cell) continue;
        before = cell;
        output_->put(r, c, cell);
      }
    }
  }

  // Without a terminal there is nobody to talk to: end as a hang-up would.
  [[noreturn]] void terminalLost() {
    noteEndSignal(SIGHUP);
    if (endsFromMainFlow()) throw Interrupted{};
    release();
    std::fflush(nullptr);
    endAsKilledBy(pendingEndSignal());
  }

  SignalHandling handling_;
  int out_ = -1;
  TerminalModes modes_;
  std::optional<TerminalOutput> output_;
  KeyDecoder decoder_;
  std::int64_t lastByteMs_ = 0;
  bool released_ = false, suspended_ = false, outputLost_ = false;
  int rows_ = Screen::kRows, cols_ = Screen::kCols;
  std::optional<CellGrid> grid_;
  bool gridDrawn_ = false;  // the cells of grid_ are on the terminal
  int drawnOffset_ = 0;     // from the grid's row drawnOffset_ on
  std::vector<char> rowsKept_;
  std::vector<Cell> drawn_;  // the cells the terminal shows, as shown
  int drawnRows_ = 0, drawnCols_ = 0;
  int cursorRow_ = 1, cursorCol_ = 1;
  bool cursorVisible_ = true;
};

FullScreenTerminal* gTerminal = nullptr;

FullScreenTerminal::~FullScreenTerminal() {
  release();
  if (gTerminal == this) gTerminal = nullptr;
}

}  // namespace

std::unique_ptr<TerminalDevice> makeFullScreenTerminal(SignalHandling handling) {
  auto terminal = std::make_unique<FullScreenTerminal>(handling);
  gTerminal = terminal.get();
  return terminal;
}

void releaseFullScreenTerminal() {
  if (gTerminal) gTerminal->release();
}

}  // namespace mervo::platform
