// Keys that must survive what happens around them (a stop with Ctrl-Z, a
// timed wait that a key ends), and terminal sizes the full screen must take
// or ask to change.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/chat_session.h"
#include "tests/e2e/processes.h"

namespace mervo::e2e {
namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

// Forks the program into a process group of its own in the foreground, as a
// shell starts a job: the child returns -1 and goes on to the program; the
// parent waits for it and returns its wait status.
int forkForegroundJob() {
  const pid_t job = ::fork();
  if (job < 0) ::_exit(125);
  if (job == 0) {
    ::setpgid(0, 0);
    ::signal(SIGTTOU, SIG_IGN);
    ::tcsetpgrp(STDIN_FILENO, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    return -1;
  }
  ::setpgid(job, job);
  int status = 0;
  while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// For a session's beforeExec: the program runs as a shell runs a job, in a
// process group of its own in the foreground, below a parent that stays in
// the session and ends as the program ends. A stop from the terminal then
// stops it (a group without such a parent ignores Ctrl-Z).
void runAsForegroundJob() {
  const int status = forkForegroundJob();
  if (status < 0) return;
  if (WIFSIGNALED(status)) {
    ::signal(WTERMSIG(status), SIG_DFL);
    ::kill(::getpid(), WTERMSIG(status));
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

// As runAsForegroundJob, but once the program has ended the parent reads
// what the terminal still holds and ends with the count of those bytes (at
// most 100): what the shell would get.
void runAsJobAndCountWhatIsLeft() {
  if (forkForegroundJob() < 0) return;
  ::signal(SIGTTOU, SIG_IGN);
  ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
  termios modes{};
  ::tcgetattr(STDIN_FILENO, &modes);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  int left = 0;
  char buf[256];
  for (ssize_t n; (n = ::read(STDIN_FILENO, buf, sizeof buf)) > 0;) left += static_cast<int>(n);
  ::_exit(std::min(left, 100));
}

// A key and Ctrl-Z in one read: the program stops, and once continued the
// key is the first of the line.
TEST(Stop, CtrlZReadWithAKeyStopsAndKeepsTheKey) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  SessionOptions options;
  options.beforeExec = runAsForegroundJob;
  PtySession s(MERVO_BIN, dir.path(), options);
  ASSERT_TRUE(startAs(s, "bob"));
  pid_t mervo = 0;
  ASSERT_TRUE(s.waitUntil([&] { return (mervo = childOf(s.pid())) != 0; }));

  s.send("x\x1a");
  ASSERT_TRUE(waitForState(mervo, 'T')) << "state " << processState(mervo) << "\n"
                                        << s.screenUtf8();
  s.settle(100);
  EXPECT_TRUE(s.lineMode()) << "the terminal was not given back for the stop";
  ::kill(mervo, SIGCONT);

  ASSERT_TRUE(s.waitFor("<You> x")) << s.screenUtf8();
  EXPECT_FALSE(s.lineMode());
  s.send("xyz");
  ASSERT_TRUE(s.waitFor("<You> xxyz")) << s.screenUtf8();
  s.send("\r");
  ASSERT_TRUE(backAtPrompt(s, "xxyz")) << s.screenUtf8();
  EXPECT_TRUE(s.running());
  ASSERT_TRUE(leave(s));
}

// The terminal keeps its input at Ctrl-C (for Ctrl-Z's sake), but a paste
// cut short by Ctrl-C must not go on to the shell.
TEST(Stop, CtrlCThrowsAwayWhatWasTypedAhead) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  SessionOptions options;
  options.beforeExec = runAsJobAndCountWhatIsLeft;
  PtySession s(MERVO_BIN, dir.path(), options);
  ASSERT_TRUE(startAs(s, "bob"));
  s.send(std::string(3000, 'x') + "\x03");
  EXPECT_EQ(s.waitExit(), 0) << "bytes were left for the shell";
}

// Both keys that end the chat throw away what was typed ahead of them and
// not yet read, so that none of it reaches the shell.
TEST(Stop, EndingKeysThrowAwayWhatWasTypedAhead) {
  struct Key {
    const char* name;
    const char* bytes;
  } keys[] = {{"Ctrl-C", "\x03"}, {"Ctrl-\\", "\x1c"}};
  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    SessionOptions options;
    options.beforeExec = [] {
      noCoreFiles();
      runAsJobAndCountWhatIsLeft();
    };
    PtySession s(MERVO_BIN, dir.path(), options);
    ASSERT_TRUE(startAs(s, "bob"));
    s.send("touch PWNED\r" + std::string(3000, 'x') + key.bytes);
    EXPECT_EQ(s.waitExit(), 0) << "bytes were left for the shell";
  }
}

// The age reply waits 3 seconds or until a key; the line typed at once
// behind the question keeps its first key.
TEST(TypedAhead, TheKeyThatEndsTheAgeWaitStaysInTheNextLine) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  SessionOptions options;
  options.args = {"--seed", "1"};
  PtySession s(MERVO_BIN, dir.path(), options);
  ASSERT_TRUE(startAs(s, "ann"));
  s.send("how old are you\rI like pizza\r");
  ASSERT_TRUE(type(s, "/history"));
  ASSERT_TRUE(s.waitFor("<Press any key to Continue>")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 1 : how old are you")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 2 : I like pizza")) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(backAtPrompt(s));
  ASSERT_TRUE(leave(s));
}

// The terminal rests in the typed text's colour between updates: the
// colours shown stay those of the screen, typed text and all.
TEST(Colours, TypedTextAndTheScreenAroundItKeepTheirColours) {
  struct Case {
    const char* term;
    int typed;  // as the terminal shows it: bright green, or green in bold
    bool bold;
  } cases[] = {{"xterm-256color", 10, false}, {"xterm", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    SessionOptions options;
    options.term = c.term;
    PtySession s(MERVO_BIN, dir.path(), options);
    ASSERT_TRUE(startAs(s, "bob"));
    s.send("abc");
    ASSERT_TRUE(s.waitFor("<You> abc")) << s.screenUtf8();
    int row = 1;
    while (row <= s.rows() && s.rowTrimmed(row) != "<You> abc") ++row;
    ASSERT_LE(row, s.rows());
    for (int col = 1; col <= 9; ++col) {
      EXPECT_EQ(s.foreground(row, col), c.typed) << col;
      EXPECT_EQ(s.bold(row, col), c.bold) << col;
      EXPECT_EQ(s.background(row, col), 0) << col;
    }
    EXPECT_EQ(s.foreground(1, 1), 3);  // the banner, in cyan
    EXPECT_FALSE(s.bold(1, 1));
    // The bot's line in yellow: bold brown on eight colours.
    EXPECT_EQ(s.foreground(7, 1), c.bold ? 6 : 14);
    EXPECT_EQ(s.bold(7, 1), c.bold);
    s.send("\r");
    ASSERT_TRUE(backAtPrompt(s, "abc"));
    EXPECT_EQ(s.foreground(1, 1), 3);
    EXPECT_EQ(s.foreground(7, 1), c.bold ? 6 : 14);
    s.sendLine("exit");
    EXPECT_EQ(s.waitExit(), 0);
  }
}

// The rows of the request to enlarge, their outer spaces dropped.
std::vector<std::string> requestLines(const PtySession& s) {
  std::vector<std::string> lines;
  for (int r = 1; r <= s.rows(); ++r) {
    const std::string row = s.rowTrimmed(r);
    const std::size_t start = row.find_first_not_of(' ');
    if (start != std::string::npos) lines.push_back(row.substr(start));
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

constexpr const char* kRequest =
    "MERVO needs a terminal of at least 80 columns and 24 rows. Please enlarge this window.";

// Started below 80x24 it takes 80x24 once enlarged to it, as it does when
// started at that size.
TEST(Sizes, StartedBelow80x24ItGoesOnOnceEnlargedTo80x24) {
  struct Start {
    int rows, cols;
  } starts[] = {{23, 80}, {20, 60}};
  for (const Start& start : starts) {
    SCOPED_TRACE(std::to_string(start.cols) + "x" + std::to_string(start.rows));
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(MERVO_BIN, dir.path(), start.rows, start.cols);
    ASSERT_TRUE(s.waitUntil([&] { return joined(requestLines(s)) == kRequest; })) << s.screenUtf8();
    s.resize(24, 80);
    ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
    EXPECT_EQ(s.rowBytes(1).substr(0, 2), "\xDA\xC4") << s.screenUtf8();
    ASSERT_TRUE(startAs(s, "bob"));
    EXPECT_EQ(s.rowBytes(1).substr(0, 2), "\xDA\xC4") << s.screenUtf8();  // the banner's top
    ASSERT_TRUE(leave(s));
  }
}

// Each sentence of the request starts a row; a sentence wider than the
// terminal is broken at spaces into rows as even as they can be, so no word
// stands alone on a last row, and each row is centred, and the rows as a
// block are centred between the top and the bottom.
TEST(Sizes, TheRequestToEnlargeIsWrappedAtWordsForAnyWidth) {
  struct Width {
    int cols;
    std::vector<std::string> lines;
  } widths[] = {
      {79,
       {"MERVO needs a terminal of at least 80 columns and 24 rows.",
        "Please enlarge this window."}},
      {58,
       {"MERVO needs a terminal of at least 80 columns and 24 rows.",
        "Please enlarge this window."}},
      {57,
       {"MERVO needs a terminal of at", "least 80 columns and 24 rows.",
        "Please enlarge this window."}},
      {40,
       {"MERVO needs a terminal of at", "least 80 columns and 24 rows.",
        "Please enlarge this window."}},
      {26,
       {"MERVO needs a terminal", "of at least 80", "columns and 24 rows.", "Please enlarge",
        "this window."}},
      {12,
       {"MERVO needs", "a terminal", "of at least", "80 columns", "and 24 rows.", "Please",
        "enlarge", "this window."}},
  };
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PtySession s(MERVO_BIN, dir.path(), 20, 40);
  for (const Width& w : widths) {
    SCOPED_TRACE(w.cols);
    s.resize(20, w.cols);
    ASSERT_TRUE(s.waitUntil([&] { return requestLines(s) == w.lines; })) << s.screenUtf8();
    int first = 0, last = 0;
    for (int r = 1; r <= s.rows(); ++r) {
      const std::string row = s.rowTrimmed(r);
      const std::size_t start = row.find_first_not_of(' ');
      if (start == std::string::npos) continue;
      if (first == 0) first = r;
      last = r;
      const int left = static_cast<int>(start);
      const int right = w.cols - static_cast<int>(row.size());
      EXPECT_LE(std::abs(left - right), 1) << "row " << r << " is not centred: " << row;
    }
    const int above = first - 1, below = s.rows() - last;
    EXPECT_LE(std::abs(above - below), 1) << above << " rows above, " << below << " below\n"
                                          << s.screenUtf8();
  }
}

}  // namespace
}  // namespace mervo::e2e
