// Runs a real program of this system in a pseudo-terminal and reads its
// screen back through libvterm. Every wait has a time limit, so a test that
// goes wrong fails instead of hanging.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tests/support/own_folder.h"

struct VTerm;
struct VTermScreen;

namespace mervo::e2e {

constexpr int kWaitMs = 5000;

// A fresh folder under /tmp, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();

  const std::string& path() const { return folder_.path(); }
  void write(const std::string& name, std::string_view content) const;
  std::optional<std::string> read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  mervo::testing::OwnFolder folder_{"/tmp/mervo-e2e-"};
};

// A copy of a built program that another user can run. The build folder may
// be out of that user's reach (a clone in /root, mode 0700), so the three
// programs, which need nothing but the system's libraries, are copied side
// by side into a fresh folder under /tmp that anyone may enter; it is
// removed when the test program ends.
struct ReachableCopy {
  std::string program;  // the copy to start; empty when there is none
  std::string whyNot;   // then the cause, for the test to skip with
};
// `program` is MERVO_BIN, KAVI_BIN or SETUP_BIN; the copy is tried as
// uid:gid, which only root can become.
ReachableCopy reachableCopy(const std::string& program, uid_t uid = 65534, gid_t gid = 65534);
// Becomes uid:gid with no supplementary groups, for a session's beforeExec;
// false when this process may not.
bool becomeUser(uid_t uid = 65534, gid_t gid = 65534);

// One record of the data files: texts in double quotes, numbers as written,
// fields joined by commas, CR LF at the end: record("Tom", 3) is "\"Tom\",3\r\n".
namespace detail {
inline std::string field(std::string_view text) { return "\"" + std::string(text) + "\""; }
inline std::string field(const char* text) { return field(std::string_view(text)); }
template <typename N, typename = std::enable_if_t<std::is_arithmetic_v<N>>>
std::string field(N number) {
  return std::to_string(number);
}
}  // namespace detail

template <typename... Fields>
std::string record(const Fields&... fields) {
  std::string line;
  ((line += (line.empty() ? "" : ",") + detail::field(fields)), ...);
  return line + "\r\n";
}

// The environment a session's program starts in.
struct SessionOptions {
  std::optional<std::string> term = "xterm-256color";  // nullopt: TERM unset
  std::string locale = "C.UTF-8";                      // LC_ALL; LANG is unset
  std::vector<std::string> args{};
  int rows = 25, cols = 80;
  // Runs in the child just before the program starts (to drop privileges or
  // set limits).
  std::function<void()> beforeExec{};
};

// A program running in a pseudo-terminal of rows x cols, by default with
// TERM=xterm-256color and a UTF-8 locale. The folders of the built programs
// lead its PATH, so mervo finds kavi and mervo-setup.
class PtySession {
 public:
  PtySession(const std::string& program, const std::string& folder, int rows = 25, int cols = 80);
  PtySession(const std::string& program, const std::string& folder, const SessionOptions& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Bytes as typed at the keyboard (UTF-8); Enter is "\r".
  void send(std::string_view bytes);
  void sendLine(std::string_view text) {
    send(text);
    send("\r");
  }

  // Waits until the text (code page 437 bytes, as the program prints them)
  // shows anywhere on the screen; false when the time runs out or the
  // program ends without showing it.
  bool waitFor(std::string_view text, int timeoutMs = kWaitMs);
  // Waits until the given row (from 1) holds exactly this text, trailing
  // spaces ignored.
  bool waitForRow(int row, std::string_view text, int timeoutMs = kWaitMs);
  // Waits until the screen satisfies the test.
  bool waitUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs);
  // Waits until the screen satisfies the test at some moment, even one that
  // later output ended before the test could look (a screen that stays up
  // for a limited time, the last screen before the program leaves): the
  // test is tried before every escape sequence of the output, so it must
  // take what it needs from the screen as it runs.
  bool waitUntilShown(const std::function<bool()>& done, int timeoutMs = kWaitMs);
  // Some row holds the text (code page 437 bytes); rowTrimmed drops the
  // trailing spaces.
  bool shows(std::string_view text) const;
  std::string rowTrimmed(int row) const;
  // Reads whatever output is waiting, for at most timeoutMs.
  void settle(int timeoutMs = 200);

  // Rows and columns from 1.
  std::string rowUtf8(int row) const;
  std::string rowBytes(int row) const;  // mapped back to code page 437
  std::string screenUtf8() const;       // every row, for failure messages
  // Every byte the program has written so far, escape sequences and all.
  const std::string& output() const { return output_; }
  int foreground(int row, int col) const;  // palette index 0..15
  int background(int row, int col) const;
  bool blinking(int row, int col) const;
  bool bold(int row, int col) const;
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // Whether the terminal is in its ordinary line mode (canonical input with
  // echo), as a program that gave it back leaves it; the full screen turns
  // both off.
  bool lineMode() const;

  // Changes the terminal's size; the program gets SIGWINCH.
  void resize(int rows, int cols);

  // The exit status once the program ends within the time; on time-out it
  // is killed and nullopt is answered.
  std::optional<int> waitExit(int timeoutMs = kWaitMs);
  bool running();
  // The signal that ended the program (0 when it exited by itself).
  int endSignal() const { return endSignal_; }

  // Sends a signal to the program; closing the terminal hangs it up.
  void signal(int sig);
  void hangUp();
  // From now on nothing the program writes is read, as with a terminal that
  // hangs: once the buffers are full, the program's writes block.
  void stopReading() { reading_ = false; }
  // The bytes the program has written that wait in the terminal unread.
  int unreadOutput() const;
  pid_t pid() const { return pid_; }

 private:
  // Feeds output that arrives within timeoutMs to the screen.
  enum class Pumped { output, nothing, closed };
  Pumped pump(int timeoutMs);
  bool reap(int options);
  std::string rowCodePoints(int row, bool cp437) const;

  pid_t pid_ = -1;
  int master_ = -1;
  int pidfd_ = -1;
  bool closed_ = false;
  bool reading_ = true;
  std::optional<int> status_;
  int endSignal_ = 0;
  int rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  // While waitUntilShown runs: its test, and whether it has held.
  const std::function<bool()>* watch_ = nullptr;
  bool watchHeld_ = false;
};

// Waits until the row (from 1) holds the text at its start with at most
// `tolerated` bytes changed: for screens where a moving mark may erase or
// cover a letter or two.
bool waitForRowLike(PtySession& s, int row, std::string_view text, int tolerated,
                    int timeoutMs = kWaitMs);

}  // namespace mervo::e2e
