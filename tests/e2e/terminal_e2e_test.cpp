// The terminal as one owner gives it and takes it back: under a real
// job-control shell (Ctrl-Z and fg, the modes after every way out), through
// resizes, and with keys that are not whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/chat_session.h"
#include "tests/e2e/processes.h"

namespace mervo::e2e {
namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

// Whether the last word of the output on the cursor showed it.
bool cursorShownLast(const std::string& out) {
  const std::size_t shown = out.rfind("\x1b[?25h"), hidden = out.rfind("\x1b[?25l");
  return shown != std::string::npos && (hidden == std::string::npos || hidden < shown);
}

// An interactive bash with job control in the pseudo-terminal, in a folder
// of its own; its commands leave their results in files.
class Shell {
 public:
  Shell() {
    dir_.write("botsetup", kProfile);
    SessionOptions options;
    options.args = {"--norc", "--noprofile", "-i"};
    options.beforeExec = [] {
      ::setenv("PS1", "shell$ ", 1);
      ::setenv("HISTFILE", "/dev/null", 1);
    };
    s_.emplace("/bin/bash", dir_.path(), options);
  }

  PtySession& session() { return *s_; }
  const TempFolder& dir() const { return dir_; }

  // Runs the command line and waits until it has run: the shell read it
  // from the terminal.
  ::testing::AssertionResult run(const std::string& line) {
    const std::string mark = "ran" + std::to_string(++runs_);
    s_->sendLine(line + "; : > " + mark);
    if (!s_->waitUntil([&] { return dir_.exists(mark); }))
      return ::testing::AssertionFailure() << "the shell did not run " << line << "\n"
                                           << s_->screenUtf8();
    return ::testing::AssertionSuccess();
  }

  // The terminal's modes as the shell has them (stty -g).
  std::string modes() {
    const std::string file = "modes" + std::to_string(runs_ + 1);
    if (!run("stty -g > " + file)) return "(the shell did not answer)";
    return dir_.read(file).value_or("(no modes)");
  }

  // Starts mervo from the shell and answers its name prompt.
  ::testing::AssertionResult startMervo() {
    s_->sendLine("mervo");
    auto started = startAs(*s_, "bob");
    if (!started) return started;
    if (!s_->waitUntil([&] { return (mervo_ = childOf(s_->pid())) != 0; }))
      return ::testing::AssertionFailure() << "no mervo below the shell";
    return ::testing::AssertionSuccess();
  }

  pid_t mervo() const { return mervo_; }

  // Waits until mervo has gone and the shell is back at its prompt.
  ::testing::AssertionResult mervoEnded() {
    if (!s_->waitUntil([&] { return processState(mervo_) == 0 || processState(mervo_) == 'Z'; },
                       8000))
      return ::testing::AssertionFailure() << "mervo did not end\n" << s_->screenUtf8();
    return ::testing::AssertionSuccess();
  }

 private:
  TempFolder dir_;
  std::optional<PtySession> s_;
  int runs_ = 0;
  pid_t mervo_ = 0;
};

// Keys typed ahead of Ctrl-Z in one write (a paste, a fast typist) are the
// chat's after fg, in order; none of them reach the shell, which reads the
// terminal between the stop and fg.
TEST(JobControl, KeysTypedWithCtrlZStayTheChatsAndNeverReachTheShell) {
  Shell shell;
  PtySession& s = shell.session();
  const std::string before = shell.modes();
  ASSERT_TRUE(shell.startMervo());

  s.send("touch PWNED\rx\x1a");
  ASSERT_TRUE(waitForState(shell.mervo(), 'T')) << s.screenUtf8();
  EXPECT_EQ(shell.modes(), before) << "the stop left the terminal in the program's modes";
  EXPECT_TRUE(cursorShownLast(s.output()));
  EXPECT_FALSE(shell.dir().exists("PWNED")) << "the shell ran what was typed for the chat";

  s.sendLine("fg");
  ASSERT_TRUE(s.waitFor("<You> x")) << s.screenUtf8();
  s.send("yz");
  ASSERT_TRUE(s.waitFor("<You> xyz")) << s.screenUtf8();
  s.send("\r");
  ASSERT_TRUE(backAtPrompt(s, "xyz"));
  ASSERT_TRUE(type(s, "/history"));
  ASSERT_TRUE(s.waitFor("<Press any key to Continue>")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 1 : touch PWNED")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 2 : xyz")) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(backAtPrompt(s));
  s.sendLine("exit");
  ASSERT_TRUE(s.waitFor("Unloading Mervo...")) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(shell.mervoEnded());
  EXPECT_EQ(shell.modes(), before);
  EXPECT_TRUE(cursorShownLast(s.output()));
  EXPECT_FALSE(shell.dir().exists("PWNED"));
}

// Every way out gives the shell back its modes exactly, and the cursor.
TEST(JobControl, EveryWayOutGivesTheShellItsModesAndTheCursorBack) {
  struct WayOut {
    const char* name;
    std::string keys;  // typed at the chat's prompt
    int signal;        // or sent to mervo
  } ways[] = {
      {"exit", "exit\r", 0},    {"Ctrl-C", "\x03", 0},  {"Ctrl-\\", "\x1c", 0},
      {"SIGTERM", "", SIGTERM}, {"SIGHUP", "", SIGHUP}, {"Ctrl-Z, fg and exit", "\x1a", 0},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    Shell shell;
    PtySession& s = shell.session();
    ASSERT_TRUE(shell.run("ulimit -c 0"));
    const std::string before = shell.modes();
    ASSERT_TRUE(shell.startMervo());
    if (way.signal) {
      ::kill(shell.mervo(), way.signal);
    } else {
      s.send(way.keys);
    }
    if (way.keys == "\x1a") {
      ASSERT_TRUE(waitForState(shell.mervo(), 'T')) << s.screenUtf8();
      EXPECT_EQ(shell.modes(), before) << "at the stop";
      EXPECT_TRUE(cursorShownLast(s.output())) << "at the stop";
      s.sendLine("fg");
      ASSERT_TRUE(backAtPrompt(s));
      s.sendLine("exit");
    }
    if (way.keys.find("exit") != std::string::npos || way.keys == "\x1a") {
      ASSERT_TRUE(s.waitFor("Unloading Mervo...")) << s.screenUtf8();
      s.send(" ");
    }
    ASSERT_TRUE(shell.mervoEnded());
    EXPECT_EQ(shell.modes(), before);
    EXPECT_TRUE(cursorShownLast(s.output()));
  }
}

bool showsTheTurnScreen(const PtySession& s) {
  return s.rowUtf8(1).rfind("\u250c\u2500\u2500", 0) == 0 &&
         atTurnPrompt(const_cast<PtySession&>(s)) && !s.shows("enlarge");
}

// A resize to 80x24 or more shows the chat at once, without a key, from
// any larger size and back; the next key still finds the banner and the
// prompt.
TEST(Resize, ShrinkingTo80x24AndBackShowsTheChatAtOnce) {
  struct Size {
    int rows, cols;
  } starts[] = {{25, 80}, {26, 80}, {30, 100}};
  for (const Size& start : starts) {
    SCOPED_TRACE(std::to_string(start.cols) + "x" + std::to_string(start.rows));
    TempFolder dir;
    dir.write("botsetup", kProfile);
    SessionOptions options;
    options.rows = start.rows;
    options.cols = start.cols;
    PtySession s(MERVO_BIN, dir.path(), options);
    ASSERT_TRUE(startAs(s, "bob"));
    s.resize(24, 80);
    ASSERT_TRUE(s.waitUntil([&] { return showsTheTurnScreen(s); })) << s.screenUtf8();
    s.resize(25, 80);
    ASSERT_TRUE(s.waitUntil([&] { return showsTheTurnScreen(s); })) << s.screenUtf8();
    s.resize(24, 80);
    ASSERT_TRUE(s.waitUntil([&] { return showsTheTurnScreen(s); })) << s.screenUtf8();
    s.send("a");
    ASSERT_TRUE(s.waitFor("<You> a")) << s.screenUtf8();
    EXPECT_TRUE(s.rowUtf8(1).rfind("\u250c\u2500\u2500", 0) == 0) << s.screenUtf8();
    s.send("\r");
    ASSERT_TRUE(backAtPrompt(s, "a"));
    EXPECT_TRUE(showsTheTurnScreen(s)) << s.screenUtf8();
    ASSERT_TRUE(leave(s));
  }
}

// A storm of resizes ends on what a full redraw draws.
TEST(Resize, AStormOfResizesEndsOnTheWholeScreen) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PtySession s(MERVO_BIN, dir.path());
  ASSERT_TRUE(startAs(s, "bob"));
  const std::string whole = s.screenUtf8();
  for (int i = 0; i < 40; ++i) s.resize(24 + i % 5, 80 + (i * 7) % 23);
  s.resize(25, 80);
  ASSERT_TRUE(s.waitUntil([&] { return s.screenUtf8() == whole; })) << s.screenUtf8() << "\nnot\n"
                                                                    << whole;
  ASSERT_TRUE(leave(s));
}

// The chat's history of what was typed, from /history.
::testing::AssertionResult historyShows(PtySession& s, const std::vector<std::string>& rows) {
  if (auto typed = type(s, "/history"); !typed) return typed;
  if (!s.waitFor("<Press any key to Continue>"))
    return ::testing::AssertionFailure() << s.screenUtf8();
  for (const std::string& row : rows)
    if (!s.shows(row))
      return ::testing::AssertionFailure() << "no " << row << "\n" << s.screenUtf8();
  s.send(" ");
  return backAtPrompt(s);
}

SessionOptions inLocale(const char* locale) {
  SessionOptions options;
  options.locale = locale;
  return options;
}

// A byte that is no part of a character, in a burst, is one character and
// takes nothing after it, in a UTF-8 locale and under C alike; a
// well-formed character is one in both.
TEST(BrokenBytes, AreOneCharacterInABurstInTheChat) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(MERVO_BIN, dir.path(), inLocale(locale));
    ASSERT_TRUE(startAs(s, "bob"));
    s.send(
        "abc\xff"
        "def\r");
    ASSERT_TRUE(backAtPrompt(s));
    s.send("caf\xc3\xa9 ok\r");
    ASSERT_TRUE(backAtPrompt(s));
    ASSERT_TRUE(type(s, "/history"));
    ASSERT_TRUE(s.waitFor("<Press any key to Continue>")) << s.screenUtf8();
    EXPECT_TRUE(s.shows(" 1 : abc?def")) << s.screenUtf8();
    bool found = false;
    for (int r = 1; r <= s.rows(); ++r) {
      const std::string row = s.rowBytes(r);
      if (row.rfind(" 2 : caf", 0) != 0) continue;
      found = true;
      EXPECT_EQ(row.substr(9, 3), " ok") << "é is not one character: " << row;
      // é in code page 437, or as the plain terminal of C shows it.
      EXPECT_EQ(static_cast<unsigned char>(row[8]), std::string(locale) == "C" ? 'e' : 0x82) << row;
    }
    EXPECT_TRUE(found) << s.screenUtf8();
    s.send(" ");
    ASSERT_TRUE(backAtPrompt(s));
    ASSERT_TRUE(leave(s));
  }
}

TEST(BrokenBytes, AreOneCharacterInABurstInMervoSetup) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(SETUP_BIN, dir.path(), inLocale(locale));
    ASSERT_TRUE(s.waitFor("Bot's name [Tom]: ")) << s.screenUtf8();
    s.send(
        "Tom\xff\r"
        "4\r"
        "ann\r"
        "40\r");
    ASSERT_TRUE(s.waitFor("Press a key..")) << s.screenUtf8();
    s.send(" ");
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_EQ(dir.read("botsetup"), record("Tom?", 4, "ann", 40, 0, 0));
  }
}

// An escape sequence's start that never ends is dropped after a short
// wait, and the keys typed after it arrive.
TEST(UnfinishedSequences, AreDroppedAndTheKeysAfterThemArrive) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PtySession s(MERVO_BIN, dir.path());
  ASSERT_TRUE(startAs(s, "bob"));
  const std::string starts[] = {"\x1b]", "\x1bP", "\x1b[1;"};
  std::vector<std::string> rows;
  for (const std::string& start : starts) {
    const std::string line = "hello " + std::to_string(rows.size() + 1);
    s.send(start);
    // Typed a few tens of milliseconds later.
    std::this_thread::sleep_for(std::chrono::milliseconds(45));
    s.send(line + "\r");
    ASSERT_TRUE(backAtPrompt(s)) << start.substr(1);
    rows.push_back(" " + std::to_string(rows.size() + 1) + " : " + line);
  }
  EXPECT_TRUE(historyShows(s, rows));
  ASSERT_TRUE(leave(s));
}

}  // namespace
}  // namespace mervo::e2e
