// What a new user meets in the first hour: the screens in a terminal of
// 80x24, keys typed ahead, the editing keys of the line, and failures told
// in the exit status and on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {
namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);
const std::string kPair = record("ping", "pong", 1, 1, "yes");

std::vector<std::string> screenRows(PtySession& s) {
  std::vector<std::string> rows;
  for (int r = 1; r <= s.rows(); ++r) rows.push_back(s.rowBytes(r));
  return rows;
}

std::string shown(const std::vector<std::string>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i)
    text += std::to_string(i + 1) + "|" + rows[i] + "\n";
  return text;
}

// A session in a folder holding the profile, a pair and the last run's
// time, with a fixed seed, so that every screen of the walk below is the
// same on each run.
struct Walk {
  TempFolder dir;
  std::optional<PtySession> s;
  std::vector<std::vector<std::string>> screens;  // one at each mark

  explicit Walk(int rows, const std::string& program = MERVO_BIN) {
    dir.write("botsetup", kProfile);
    dir.write("sterm.s", kPair);
    dir.write("timedate", record("09:08:07", "01-02-2025"));
    SessionOptions options;
    options.rows = rows;
    // The same picks on each run, so that the replies are the same too.
    if (program == MERVO_BIN) options.args = {"--seed", "1"};
    s.emplace(program, dir.path(), options);
  }
  ::testing::AssertionResult mark(const std::string& awaited) {
    if (!s->waitFor(awaited))
      return ::testing::AssertionFailure() << awaited << "\n" << s->screenUtf8();
    s->settle(150);
    screens.push_back(screenRows(*s));
    return ::testing::AssertionSuccess();
  }
};

// The chat's screens, from the first turn through the listings, the status
// page and the help pages back to the chat.
void walkTheChat(Walk& w) {
  PtySession& s = *w.s;
  ASSERT_TRUE(startAs(s, "Bob"));
  for (int i = 1; i <= 11; ++i) ASSERT_TRUE(say(s, "ping " + std::to_string(i)));
  ASSERT_TRUE(w.mark("<tom> pong"));  // the turn screen
  ASSERT_TRUE(type(s, "/history"));
  ASSERT_TRUE(w.mark("---- <more> ----"));  // the first page of a listing
  s.send(" ");
  ASSERT_TRUE(w.mark("<Press any key to Continue>"));  // its end
  s.send(" ");
  ASSERT_TRUE(backAtPrompt(s));
  ASSERT_TRUE(type(s, "/stats"));
  ASSERT_TRUE(w.mark("Press a key.."));  // the status page
  s.send(" ");
  ASSERT_TRUE(backAtPrompt(s));
  ASSERT_TRUE(type(s, "/help"));
  ASSERT_TRUE(w.mark("Press a key to see more.."));  // help, page 1
  s.send(" ");
  ASSERT_TRUE(w.mark("/forgetlearn"));  // page 2
  s.send(" ");
  ASSERT_TRUE(w.mark("---- <more> ----"));  // page 3 pauses
  s.send(" ");
  ASSERT_TRUE(w.mark("Press a key.."));
  s.send(" ");
  ASSERT_TRUE(backAtPrompt(s));
  ASSERT_TRUE(leave(s));
}

// Each screen at 80x24 is the screen at 80x25 without its empty last row;
// only the last help page differs: it pauses a row earlier.
TEST(FirstHour, EveryChatScreenFitsIn80x24) {
  Walk tall(25), small(24);
  walkTheChat(tall);
  walkTheChat(small);
  ASSERT_EQ(tall.screens.size(), small.screens.size());
  const std::size_t pause = 6, last = 7;  // the help page 3 marks
  for (std::size_t i = 0; i < tall.screens.size(); ++i) {
    if (i == pause || i == last) continue;
    std::vector<std::string> expected = tall.screens[i];
    ASSERT_EQ(expected.back(), std::string(80, ' ')) << i << "\n" << shown(expected);
    expected.pop_back();
    EXPECT_EQ(small.screens[i], expected) << "screen " << i << "\n" << shown(small.screens[i]);
  }
  // The pause: the whole table of the last page on rows 1 to 23.
  const auto& p = small.screens[pause];
  EXPECT_EQ(p[0].substr(0, 8), "Command:");
  EXPECT_EQ(p[2].substr(0, 10), "/showlearn");
  EXPECT_EQ(p[21].substr(0, 6), "/about");
  EXPECT_EQ(p[23].substr(0, 16), "---- <more> ----");
  // Its end: the rows the terminal holds, as the taller one shows them.
  std::vector<std::string> end(tall.screens[last].begin() + 1, tall.screens[last].end());
  EXPECT_EQ(small.screens[last], end) << shown(small.screens[last]);
}

// A folder of its own holding a copy of mervo with no kavi or mervo-setup
// beside it nor on the PATH.
struct Alone {
  TempFolder dir;
  std::string program = dir.path() + "/bin/mervo";
  Alone() {
    std::filesystem::create_directory(dir.path() + "/bin");
    std::filesystem::copy_file(MERVO_BIN, program);
    dir.write("botsetup", kProfile);
  }
};

TEST(FirstHour, AProgramThatCannotStartIsToldOnTheBottomRow) {
  for (int rows : {24, 25}) {
    SCOPED_TRACE(rows);
    Alone a;
    SessionOptions options;
    options.rows = rows;
    options.beforeExec = [] { ::setenv("PATH", "/usr/bin:/bin", 1); };
    PtySession s(a.program, a.dir.path(), options);
    ASSERT_TRUE(startAs(s, "Bob"));
    ASSERT_TRUE(type(s, "/help"));
    ASSERT_TRUE(s.waitForRow(rows, "Could not start kavi: No such file or directory"))
        << s.screenUtf8();
    EXPECT_EQ(s.foreground(rows, 1), 12);
    EXPECT_TRUE(s.waitForRow(7, "<tom> Did you find what you needed?"));
    EXPECT_FALSE(s.shows("Bad command or file name"));

    ASSERT_TRUE(type(s, "/runsetup"));
    ASSERT_TRUE(s.waitForRow(rows, "Could not start mervo-setup: No such file or directory"))
        << s.screenUtf8();
    EXPECT_FALSE(s.shows("New Settings"));
    EXPECT_EQ(a.dir.read("botsetup"), kProfile);
    ASSERT_TRUE(leave(s));
  }
}

TEST(FirstHour, LinesTypedAheadAreKeptWhole) {
  ChatSession t;
  ASSERT_TRUE(t.start(kProfile));
  PtySession& s = *t.s;
  s.send("one two three\rfour five six\rseven eight\r");
  ASSERT_TRUE(s.waitFor("<You> ")) << s.screenUtf8();
  s.settle(500);
  ASSERT_TRUE(t.type("/history"));
  ASSERT_TRUE(s.waitFor("<Press any key to Continue>")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 1 : one two three")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 2 : four five six")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 3 : seven eight")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 4 : /history")) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(t.backAtPrompt());
  ASSERT_TRUE(t.leave());
}

TEST(FirstHour, AKeyThatEndsTheAboutScreenLeavesTheNextLine) {
  ChatSession t;
  ASSERT_TRUE(t.start(kProfile));
  PtySession& s = *t.s;
  ASSERT_TRUE(t.type("/about"));
  s.settle(500);
  s.send("x");  // ends the rings
  ASSERT_TRUE(s.waitFor("Thanks for trying out MERVO")) << s.screenUtf8();
  s.send("x/time\r");  // ends the text page, and the next line follows at once
  ASSERT_TRUE(s.waitFor("Press any key to Continue", 8000)) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(t.backAtPrompt());
  ASSERT_TRUE(t.leave());
}

// The keys as the terminal type's terminfo entry has them, and as other
// terminals send them.
struct KeySet {
  const char* term;
  const char *left, *right, *home, *end, *del, *up, *down;
};

constexpr KeySet kKeySets[] = {
    {"xterm-256color", "\x1bOD", "\x1bOC", "\x1bOH", "\x1bOF", "\x1b[3~", "\x1bOA", "\x1bOB"},
    {"linux", "\x1b[D", "\x1b[C", "\x1b[1~", "\x1b[4~", "\x1b[3~", "\x1b[A", "\x1b[B"},
    {"vt220", "\x1b[D", "\x1b[C", "\x1b[H", "\x1b[F", "\x1b[3~", "\x1b[A", "\x1b[B"},
    {"screen", "\x1b[D", "\x1b[C", "\x1b[7~", "\x1b[8~", "\x1b[3~", "\x1bOA", "\x1bOB"},
};

TEST(FirstHour, TheLineTakesTheEditingKeys) {
  for (const KeySet& k : kKeySets) {
    SCOPED_TRACE(k.term);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    dir.write("sterm.s", kPair);
    SessionOptions options;
    options.term = k.term;
    PtySession s(MERVO_BIN, dir.path(), options);
    ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
    auto typed = [&](const std::string& keys, const std::string& row) {
      s.send(keys);
      return s.waitUntil([&] {
        for (int r = 1; r <= s.rows(); ++r)
          if (s.rowTrimmed(r) == row) return true;
        return false;
      });
    };
    ASSERT_TRUE(typed("bcdef", "** First name: bcdef"));
    ASSERT_TRUE(typed(std::string(k.left) + k.left + "X", "** First name: bcdXef"))
        << s.screenUtf8();
    ASSERT_TRUE(typed(std::string(k.home) + "a", "** First name: abcdXef")) << s.screenUtf8();
    ASSERT_TRUE(typed(std::string(k.right) + k.del, "** First name: abdXef")) << s.screenUtf8();
    ASSERT_TRUE(typed(std::string(k.end) + "!", "** First name: abdXef!")) << s.screenUtf8();
    ASSERT_TRUE(typed("\x01\x0b", "** First name:")) << s.screenUtf8();         // Ctrl-A, Ctrl-K
    ASSERT_TRUE(typed("Bob two\x17", "** First name: Bob")) << s.screenUtf8();  // Ctrl-W
    ASSERT_TRUE(typed(" ann\x05\x15", "** First name:")) << s.screenUtf8();     // Ctrl-E, Ctrl-U
    ASSERT_TRUE(typed("Bob\x0c", "** First name: Bob")) << s.screenUtf8();      // Ctrl-L redraws
    s.send("\r");
    ASSERT_TRUE(backAtPrompt(s));
    ASSERT_TRUE(say(s, "ping one"));
    ASSERT_TRUE(say(s, "ping two"));
    ASSERT_TRUE(typed(std::string(k.up) + k.up, "<You> ping one")) << s.screenUtf8();
    ASSERT_TRUE(typed(k.down, "<You> ping two")) << s.screenUtf8();
    ASSERT_TRUE(typed(k.down, "<You>")) << s.screenUtf8();
    s.sendLine("exit");
    ASSERT_TRUE(s.waitFor("Unloading Mervo...")) << s.screenUtf8();
    s.send(" ");
    EXPECT_EQ(s.waitExit(), 0);
  }
}

TEST(FirstHour, SetUpFitsIn80x24AndKeepsItsDefaults) {
  TempFolder dir;
  SessionOptions options;
  options.rows = 24;
  PtySession s(SETUP_BIN, dir.path(), options);
  ASSERT_TRUE(s.waitFor("Bot's name [Mervo]: ")) << s.screenUtf8();
  EXPECT_EQ(s.rowTrimmed(1), "MERVO setup");
  s.send("\r");
  ASSERT_TRUE(s.waitForRow(7, "Bot's age [1]:")) << s.screenUtf8();
  s.send("\r");
  ASSERT_TRUE(s.waitForRow(8, "Master's first name [master]:")) << s.screenUtf8();
  s.send("\r");
  ASSERT_TRUE(s.waitForRow(9, "Master's age [30]:")) << s.screenUtf8();
  s.send("\r");
  ASSERT_TRUE(s.waitForRow(11, "Settings saved in botsetup.")) << s.screenUtf8();
  EXPECT_TRUE(s.waitForRow(12, "Press a key.."));
  s.send(" ");
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_EQ(dir.read("botsetup"), record("Mervo", 1, "master", 30, 0, 0));
}

TEST(FirstHour, SetUpTakesAnAgeOf0AndAsksAgainForANegativeOne) {
  TempFolder dir;
  PtySession s(SETUP_BIN, dir.path());
  ASSERT_TRUE(s.waitFor("Bot's name [Mervo]: ")) << s.screenUtf8();
  s.sendLine("Rex");
  ASSERT_TRUE(s.waitFor("Bot's age [1]: ")) << s.screenUtf8();
  s.sendLine("-1");
  ASSERT_TRUE(s.waitForRow(8, "Please type a number.")) << s.screenUtf8();
  ASSERT_TRUE(s.waitForRow(9, "Bot's age [1]:")) << s.screenUtf8();
  s.sendLine("0");
  ASSERT_TRUE(s.waitFor("Master's first name [")) << s.screenUtf8();
  s.sendLine("ann");
  ASSERT_TRUE(s.waitFor("Master's age [30]: ")) << s.screenUtf8();
  s.sendLine("0");
  ASSERT_TRUE(s.waitFor("Settings saved in botsetup.")) << s.screenUtf8();
  s.send(" ");
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_EQ(dir.read("botsetup"), record("Rex", 0, "ann", 0, 0, 0));
}

// kavi's about text page and sleep screen at 80x24: every row they use is
// on the terminal, and nothing scrolls.
TEST(FirstHour, TheAboutAndSleepScreensFitIn80x24) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  SessionOptions options;
  options.rows = 24;
  {
    dir.write("kavi.cfg", record("about"));
    PtySession s(KAVI_BIN, dir.path(), options);
    s.settle(500);
    s.send("a");
    ASSERT_TRUE(s.waitForRow(1, "MERVO ver 1.0")) << s.screenUtf8();
    EXPECT_TRUE(s.waitForRow(14, "(Be creative with MERVO)"));
    EXPECT_TRUE(s.waitForRow(16, "(Type /help if you need help with Mervo.)"));
    EXPECT_TRUE(s.waitForRow(19, "/usr/share/doc/mervo/ <--- Check for Updates on MERVO."));
    s.send("b");
    EXPECT_EQ(s.waitExit(), 0);
  }
  dir.write("kavi.cfg", record("sleep"));
  PtySession s(KAVI_BIN, dir.path(), options);
  ASSERT_TRUE(waitForRowLike(s, 1, "Tom is sleeping...Shhh..", 2)) << s.screenUtf8();
  EXPECT_TRUE(waitForRowLike(s, 3, "Press a key to wake it up..", 2)) << s.screenUtf8();
  EXPECT_TRUE(waitForRowLike(s, 5, "Started at: ", 1)) << s.screenUtf8();
  EXPECT_TRUE(waitForRowLike(s, 6, "Time now: ", 1)) << s.screenUtf8();
  // Over a few hundred frames the mark keeps to rows 1 to 23.
  for (int i = 0; i < 20; ++i) {
    s.settle(100);
    EXPECT_EQ(s.rowTrimmed(24), "") << s.screenUtf8();
  }
  s.send("k");
  EXPECT_EQ(s.waitExit(), 0);
}

// A short session's farewell hides its two bars: black blocks on black.
TEST(FirstHour, TheFarewellBarsOfAShortSessionAreBlackOnBlack) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  SessionOptions options;
  options.term = "xterm";
  PtySession s(MERVO_BIN, dir.path(), options);
  ASSERT_TRUE(startAs(s, "Bob"));
  const std::size_t before = s.output().size();
  s.sendLine("exit");
  ASSERT_TRUE(s.waitFor("Unloading Mervo...")) << s.screenUtf8();
  ASSERT_TRUE(s.waitFor(std::string(50, '\xDB'))) << s.screenUtf8();
  s.settle(100);
  for (int row : {10, 13})
    for (int col : {1, 25, 50}) {
      EXPECT_EQ(s.rowBytes(row).substr(0, 50), std::string(50, '\xDB')) << row;
      EXPECT_EQ(s.foreground(row, col), 0) << row << "," << col;
      EXPECT_EQ(s.background(row, col), 0) << row << "," << col;
    }
  const std::string drawn = s.output().substr(before);
  // Black is sent, not left to the terminal's own colours.
  EXPECT_NE(drawn.find("\x1b[30;40m"), std::string::npos) << drawn;
  s.send(" ");
  EXPECT_EQ(s.waitExit(), 0);
}

}  // namespace
}  // namespace mervo::e2e
