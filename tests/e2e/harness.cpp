/*
 * Starts a program on a pseudo-terminal, feeds what it writes to a libvterm screen, and answers
 * questions about that screen, the terminal and the exit status. pump() is the one place that
 * reads the terminal, so the screen moves on only while a wait, settle(), send() or waitExit() is
 * running; the row and colour readers just look at the current state. closed_ ends reading and
 * writing for good, and status_ is set once, by reap(). Separate helpers keep scratch folders and
 * copy the built programs to where another user can run them.
 */
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/cp437.h"
#include "tests/support/screen_text.h"

namespace mervo::e2e {

namespace {

// The steady clock keeps deadlines right when the system's time of day is changed during a test.
std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int removeEntry(const char* path, const struct stat*, int, FTW*) { return ::remove(path); }

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The terminal's colour order (black, red, green, yellow, blue, magenta, cyan,
// white) back to the text palette's.
constexpr int kPaletteOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// libvterm calls this with its replies to the program's queries, which go in as if typed. The
// terminal does not block, so when its buffer is full the rest of a reply is dropped instead of
// holding the test up.
void answerTerminal(const char* bytes, size_t len, void* user) {
  int fd = *static_cast<int*>(user);
  while (len > 0) {
    ssize_t n = ::write(fd, bytes, len);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    bytes += n;
    len -= static_cast<size_t>(n);
  }
}

}  // namespace

TempFolder::TempFolder() {
  if (folder_.path().empty()) throw std::runtime_error("mkdtemp failed");
}

void TempFolder::write(const std::string& name, std::string_view content) const {
  std::ofstream out(path() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::optional<std::string> TempFolder::read(const std::string& name) const {
  std::ifstream in(path() + "/" + name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  // An empty file inserts nothing and sets the failbit of s, but str() still gives "". So nullopt
  // means the file could not be opened, and "" that it is empty.
  s << in.rdbuf();
  return s.str();
}

bool TempFolder::exists(const std::string& name) const {
  struct stat st {};
  return ::stat((path() + "/" + name).c_str(), &st) == 0;
}

namespace {

// The folder of the copies, made at the first call and removed at the end.
class CopyFolder {
 public:
  CopyFolder() : whyNot_(make()) {}
  ~CopyFolder() {
    // FTW_DEPTH hands over a folder's contents before the folder itself, which remove() can only
    // delete once empty. FTW_PHYS removes a symbolic link and does not follow it.
    if (!path_.empty()) ::nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  CopyFolder(const CopyFolder&) = delete;
  CopyFolder& operator=(const CopyFolder&) = delete;

  // Empty when the copies are there.
  const std::string& whyNot() const { return whyNot_; }
  // Only the file name is kept, so "/build/src/kavi" becomes path_ + "/kavi". The programs copied
  // must therefore have different file names.
  std::string copyOf(const std::string& built) const {
    return path_ + "/" + std::filesystem::path(built).filename().string();
  }

 private:
  std::string make() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/mervo-programs-XXXXXX";
    if (!::mkdtemp(name))
      return std::string("cannot make a folder in /tmp: ") + std::strerror(errno);
    // Set before any later step can fail, so the destructor also removes a folder that was only
    // partly filled.
    path_ = name;
    // mkdtemp makes the folder with mode 0700, which would keep the other user out of it.
    if (::chmod(name, 0755) != 0)
      return "cannot open " + path_ + " to others: " + std::strerror(errno);
    for (const std::string built : {MERVO_BIN, KAVI_BIN, SETUP_BIN}) {
      std::error_code failed;
      const std::filesystem::path to = copyOf(built);
      std::filesystem::copy_file(built, to, failed);
      if (!failed)
        std::filesystem::permissions(to, static_cast<std::filesystem::perms>(0755), failed);
      if (failed) return "cannot copy " + built + " to " + path_ + ": " + failed.message();
    }
    return {};
  }

  // Must stay declared before whyNot_: members are initialised in this order, and make(), which
  // gives whyNot_ its value, assigns to path_.
  std::string path_;
  std::string whyNot_;
};

// 0 when uid:gid may run the program, else a code for the cause: 1 when
// this process cannot become that user, 2 when the program is out of reach.
int tryAs(const std::string& program, uid_t uid, gid_t gid) {
  // Tried in a child because a process that has given up root cannot take it back; the test
  // program itself must keep its user. A failed fork or a child ended by a signal also counts as
  // 1.
  pid_t child = ::fork();
  if (child < 0) return 1;
  if (child == 0) {
    if (!becomeUser(uid, gid)) ::_exit(1);
    ::_exit(::access(program.c_str(), X_OK) == 0 ? 0 : 2);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

bool becomeUser(uid_t uid, gid_t gid) {
  // The user goes last: once setuid has given up root, the groups can no longer be changed.
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

ReachableCopy reachableCopy(const std::string& program, uid_t uid, gid_t gid) {
  // Made once per test program, so a failure is kept as well: later calls answer the same cause
  // without trying again.
  static const CopyFolder folder;
  if (!folder.whyNot().empty()) return {"", folder.whyNot()};
  const std::string copy = folder.copyOf(program);
  const std::string user = "uid " + std::to_string(uid) + ", gid " + std::to_string(gid);
  switch (tryAs(copy, uid, gid)) {
    case 0:
      return {copy, ""};
    case 1:
      return {"", "cannot run programs as " + user + ": only root can change to another user"};
    default:
      return {"", user + " cannot run " + copy + ": /tmp is closed to it or mounted noexec"};
  }
}

PtySession::PtySession(const std::string& program, const std::string& folder, int rows, int cols)
    : PtySession(program, folder, SessionOptions{.rows = rows, .cols = cols}) {}

PtySession::PtySession(const std::string& program, const std::string& folder,
                       const SessionOptions& options)
    : rows_(options.rows), cols_(options.cols) {
  const int rows = options.rows, cols = options.cols;
  // execv wants char* without const. The pointers stay good because program and options outlive
  // this constructor, and the child gets its own copy of the memory.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);

  std::string path = folderOf(KAVI_BIN) + ":" + folderOf(SETUP_BIN) + ":" + folderOf(MERVO_BIN);
  if (const char* old = std::getenv("PATH")) path += std::string(":") + old;

  // The size is given here so that the program finds it already set when it first asks. In the
  // child forkpty returns 0, with the new terminal as its standard input, output and error.
  pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // _exit leaves without running the exit handlers or flushing the buffers copied from the test
    // program. Status 126 means the folder could not be entered, 127 that the program could not be
    // started.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    if (options.term)
      ::setenv("TERM", options.term->c_str(), 1);
    else
      ::unsetenv("TERM");
    ::setenv("LC_ALL", options.locale.c_str(), 1);
    ::unsetenv("LANG");
    ::setenv("PATH", path.c_str(), 1);
    // terminfo would take these over the terminal's real size.
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    // Comes after chdir and the environment, so the folder is entered with the test's own rights
    // even when this hook gives them up; execv then runs with the rights that are left.
    if (options.beforeExec) options.beforeExec();
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  // A program that stops reading must not hold a test up in write().
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
#ifdef SYS_pidfd_open
  // A descriptor that polls as readable when the program ends. It stays below 0 where the kernel
  // refuses the call, and waitExit() then sleeps in short steps instead.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
#endif

  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  // libvterm keeps the address of master_, not its value, so the session must stay where it is in
  // memory; it can be neither copied nor moved.
  vterm_output_set_callback(vt_, answerTerminal, &master_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  // Once status_ is set the pid has been given back to the system and may belong to another
  // process, so it must not be signalled. SIGKILL cannot be caught, so the blocking reap(0) does
  // come back.
  if (!status_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    reap(0);
  }
  if (pidfd_ >= 0) ::close(pidfd_);
  if (master_ >= 0) ::close(master_);
  if (vt_) vterm_free(vt_);
}

void PtySession::send(std::string_view bytes) {
  const std::int64_t deadline = nowMs() + kWaitMs;
  while (!bytes.empty() && !closed_) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    std::int64_t left = deadline - nowMs();
    // The rest of the text is dropped without a word on time-out or on any error but a full
    // buffer; the test notices at its next wait.
    if (errno != EAGAIN || left <= 0) return;
    // Keep reading meanwhile: the program may be blocked writing to us.
    pollfd p[2] = {{master_, POLLOUT, 0}, {master_, POLLIN, 0}};
    ::poll(p, reading_ ? 2 : 1, static_cast<int>(left));
    if (reading_ && (p[1].revents & POLLIN)) pump(0);
  }
}

PtySession::Pumped PtySession::pump(int timeoutMs) {
  if (closed_) return Pumped::closed;
  // Sleeps at most 10 ms whatever the time asked for, so pump(5000) comes back after 10 and the
  // caller's loop checks its deadline without spinning.
  if (!reading_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(timeoutMs, 0, 10)));
    return Pumped::nothing;
  }
  pollfd p{master_, POLLIN, 0};
  int n = ::poll(&p, 1, std::max(0, timeoutMs));
  if (n <= 0) return Pumped::nothing;
  char buf[8192];
  ssize_t got = ::read(master_, buf, sizeof buf);
  if (got > 0) {
    // Cuts the output before each escape character and tries the test after each piece: "abc", ESC
    // "[2J" is fed as two pieces, so "abc" is seen before it is wiped. The search starts at from +
    // 1, or the escape that opens a piece would be found again and the loop would never advance.
    if (watch_) {
      std::size_t from = 0;
      while (from < static_cast<std::size_t>(got)) {
        const void* esc =
            std::memchr(buf + from + 1, '\x1b', static_cast<std::size_t>(got) - from - 1);
        const std::size_t to = esc ? static_cast<std::size_t>(static_cast<const char*>(esc) - buf)
                                   : static_cast<std::size_t>(got);
        vterm_input_write(vt_, buf + from, to - from);
        if (!watchHeld_ && (*watch_)()) watchHeld_ = true;
        from = to;
      }
    } else {
      vterm_input_write(vt_, buf, static_cast<size_t>(got));
    }
    // Added after the screen has been fed, so a test run by the watch above does not yet find this
    // chunk in output().
    output_.append(buf, static_cast<std::size_t>(got));
    return Pumped::output;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Pumped::nothing;
  // EIO: every holder of the terminal's other side has gone.
  closed_ = true;
  return Pumped::closed;
}

// Goes on to the end of the time even when the program is quiet, and returns early only when the
// terminal closes.
void PtySession::settle(int timeoutMs) {
  const std::int64_t deadline = nowMs() + timeoutMs;
  for (;;) {
    std::int64_t left = deadline - nowMs();
    if (left <= 0 || pump(static_cast<int>(left)) == Pumped::closed) break;
  }
}

// A screen is judged once the output has paused: a frame larger than one
// read arrives in pieces, and half a frame must not pass for a whole. A
// screen that never pauses (an animation) or a program that ends is taken
// at the moment the test held.
bool PtySession::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  constexpr int kQuietMs = 30;
  const std::int64_t deadline = nowMs() + timeoutMs;
  for (;;) {
    if (done()) {
      Pumped p = Pumped::output;
      while (p == Pumped::output && nowMs() < deadline) p = pump(kQuietMs);
      // Only a pause calls for a second look, since the screen may have changed since the first.
      // If output was still coming at the deadline, or the terminal closed, the first look counts.
      if (p != Pumped::nothing || done()) return true;
      continue;
    }
    std::int64_t left = deadline - nowMs();
    if (left <= 0) return false;
    if (pump(static_cast<int>(left)) == Pumped::closed) return done();
  }
}

bool PtySession::waitUntilShown(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  // pump() calls the test through this pointer into the caller's argument, so it is cleared before
  // returning.
  watch_ = &done;
  watchHeld_ = false;
  const std::int64_t deadline = nowMs() + timeoutMs;
  for (;;) {
    const std::int64_t left = deadline - nowMs();
    if (left <= 0 || pump(static_cast<int>(left)) == Pumped::closed || watchHeld_) break;
  }
  watch_ = nullptr;
  return watchHeld_;
}

// Rows are searched one at a time, so text that wraps onto the next row is not found.
bool PtySession::shows(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r)
    if (rowBytes(r).find(text) != std::string::npos) return true;
  return false;
}

std::string PtySession::rowTrimmed(int row) const { return mervo::testing::trimmed(rowBytes(row)); }

bool PtySession::waitFor(std::string_view text, int timeoutMs) {
  return waitUntil([&] { return shows(text); }, timeoutMs);
}

bool PtySession::waitForRow(int row, std::string_view text, int timeoutMs) {
  return waitUntil([&] { return rowTrimmed(row) == text; }, timeoutMs);
}

std::string PtySession::rowCodePoints(int row, bool cp437) const {
  std::string out;
  for (int c = 0; c < cols_; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c}, &cell);
    // A cell never written to holds 0 and is read as a space. In code page 437 each cell gives one
    // byte, '?' when there is no match, so byte i of rowBytes() is column i + 1.
    std::uint32_t ch = cell.chars[0] ? cell.chars[0] : U' ';
    if (cp437) {
      int b = platform::unicodeToCp437(ch);
      out.push_back(b < 0 ? '?' : static_cast<char>(b));
    } else {
      platform::appendUtf8(out, ch);
    }
  }
  return out;
}

std::string PtySession::rowUtf8(int row) const { return rowCodePoints(row, false); }
std::string PtySession::rowBytes(int row) const { return rowCodePoints(row, true); }

std::string PtySession::screenUtf8() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    out += std::to_string(r) + "|" + mervo::testing::trimmed(rowUtf8(r)) + "\n";
  }
  return out;
}

namespace {

int paletteIndex(VTerm* vt, VTermScreen* screen, VTermColor colour, bool foreground) {
  // Being the default is a flag beside the colour's value, so it is asked first: light grey (7) on
  // black (0).
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return foreground ? 7 : 0;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    int i = colour.indexed.idx;
    // The low three bits are the hue and 8 marks the bright half: terminal colour 11, bright
    // yellow, gives kPaletteOf[3] + 8 = 6 + 8 = 14.
    if (i < 16) return kPaletteOf[i & 7] + (i & 8);
  }
  // Anything else: the nearest of the first 16 colours of the palette.
  vterm_screen_convert_color_to_rgb(screen, &colour);
  VTermState* state = vterm_obtain_state(vt);
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    VTermColor p;
    vterm_state_get_palette_color(state, i, &p);
    vterm_state_convert_color_to_rgb(state, &p);
    long dr = p.rgb.red - colour.rgb.red, dg = p.rgb.green - colour.rgb.green,
         db = p.rgb.blue - colour.rgb.blue;
    long d = dr * dr + dg * dg + db * db;
    // The first colour is taken because bestDistance starts below 0; after that only a strictly
    // smaller distance wins, so a tie keeps the lower index.
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
  }
  return kPaletteOf[best & 7] + (best & 8);
}

}  // namespace

int PtySession::foreground(int row, int col) const {
  VTermScreenCell cell{};
  // Callers count from 1 and libvterm from 0: foreground(7, 1) reads cell {6, 0}.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return paletteIndex(vt_, screen_, cell.fg, true);
}

int PtySession::background(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return paletteIndex(vt_, screen_, cell.bg, false);
}

bool PtySession::blinking(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return cell.attrs.blink;
}

bool PtySession::bold(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return cell.attrs.bold;
}

bool PtySession::lineMode() const {
  termios t{};
  // The master side reports the settings it shares with the program's side. After hangUp() there
  // is no terminal to ask, and the answer is false.
  if (::tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

void PtySession::resize(int rows, int cols) {
  // The row readers, the emulator and the terminal must agree on the size, so all three change
  // here.
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &ws);
}

bool PtySession::reap(int options) {
  if (status_) return true;
  int status = 0;
  pid_t r;
  do r = ::waitpid(pid_, &status, options);
  while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  // A signal is added to 128, as shells do: SIGKILL (9) gives 137. endSignal_ tells this from a
  // program that exits with 137 by itself.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (WIFSIGNALED(status)) endSignal_ = WTERMSIG(status);
  return true;
}

bool PtySession::running() { return !reap(WNOHANG); }

void PtySession::signal(int sig) {
  // Until reap() has collected the program its pid cannot be reused, so the signal reaches no
  // other process, even if the program has already ended.
  if (!status_ && pid_ > 0) ::kill(pid_, sig);
}

int PtySession::unreadOutput() const {
  int n = 0;
  return master_ >= 0 && ::ioctl(master_, FIONREAD, &n) == 0 ? n : 0;
}

void PtySession::hangUp() {
  if (master_ >= 0) ::close(master_);
  // Keeps the destructor from closing the same number again, which may by then be another file.
  // With closed_ set, pump() and send() do nothing and the screen stays as last read.
  master_ = -1;
  closed_ = true;
}

std::optional<int> PtySession::waitExit(int timeoutMs) {
  const std::int64_t deadline = nowMs() + timeoutMs;
  while (!reap(WNOHANG)) {
    std::int64_t left = deadline - nowMs();
    if (left <= 0) {
      ::kill(pid_, SIGKILL);
      // Collects the killed program, so status_ and endSignal_ are set after a time-out too,
      // although the answer is nullopt.
      reap(0);
      return std::nullopt;
    }
    // Output is read during the wait because a program blocked on a full terminal would never
    // reach its end.
    if (!closed_ && reading_) {
      pump(static_cast<int>(left));
    } else if (pidfd_ >= 0) {
      pollfd p{pidfd_, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::int64_t>(left, 10)));
    }
  }
  // What the program wrote just before it ended is still to be read.
  while (!closed_ && reading_ && pump(0) == Pumped::output) {
  }
  return status_;
}

bool waitForRowLike(PtySession& s, int row, std::string_view text, int tolerated, int timeoutMs) {
  return s.waitUntil(
      [&] {
        const std::string bytes = s.rowBytes(row);
        if (bytes.size() < text.size()) return false;
        int differing = 0;
        // Bytes are compared place by place, and each difference adds 1: "T m" against "Tom"
        // counts 1. A letter missing with the rest moved up would count at nearly every place
        // after it.
        for (std::size_t i = 0; i < text.size(); ++i) differing += bytes[i] != text[i];
        return differing <= tolerated;
      },
      timeoutMs);
}

}  // namespace mervo::e2e
