// What a user's habits bring at a real terminal: arrow keys pressed out of
// reflex in plain mode, a name with an accent under any locale, a paste
// longer than a line.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/chat_session.h"
#include "tests/e2e/pipes.h"

namespace mervo::e2e {
namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// At a terminal in plain mode the line is the terminal's own: the keys that
// send escape sequences (Up, Left, Right, F1) end up in it, and nothing of
// them may reach what is stored.
TEST(Habits, ArrowKeysInPlainModeLeaveNothingInStoredText) {
  TempFolder dir;
  PtySession setup(SETUP_BIN, dir.path(), {.args = {"--plain"}});
  ASSERT_TRUE(setup.waitFor("Bot's name [Mervo]: ")) << setup.screenUtf8();
  setup.send("\x1b[ATom\x1b[D\x1b[D\r");
  ASSERT_TRUE(setup.waitFor("Bot's age [1]: ")) << setup.screenUtf8();
  setup.send("3\x1bOA\r");
  ASSERT_TRUE(setup.waitFor("Master's first name [")) << setup.screenUtf8();
  setup.send("\x1b[Dann\x1b[C\r30\r");
  ASSERT_TRUE(setup.waitFor("Press a key..") || setup.waitFor("Settings saved"))
      << setup.screenUtf8();
  setup.send("\r");
  EXPECT_EQ(setup.waitExit(), 0);
  EXPECT_EQ(dir.read("botsetup").value_or("").rfind("\"Tom\",3,\"ann\",30,", 0), 0u)
      << dir.read("botsetup").value_or("(none)");

  PtySession chat(MERVO_BIN, dir.path(), {.args = {"--plain"}});
  ASSERT_TRUE(chat.waitFor("** First name: ")) << chat.screenUtf8();
  chat.send("b\x1b[Dob\x1b[C\r");
  ASSERT_TRUE(chat.waitFor("<You> ")) << chat.screenUtf8();
  chat.send("/sterm\r");
  ASSERT_TRUE(chat.waitFor("short-term-memory? (Word or Phrase)")) << chat.screenUtf8();
  chat.send("ki\x1b[A\x1b[D\x1b[Cwi\r");
  ASSERT_TRUE(chat.waitFor("How should I reply to that?")) << chat.screenUtf8();
  chat.send("a fruit\x1bOB\r");
  chat.settle(300);
  chat.send("bye\r");
  EXPECT_EQ(chat.waitExit(), 0) << chat.screenUtf8();
  const std::string pairs = dir.read("sterm.s").value_or("");
  EXPECT_TRUE(has(pairs, "\"kiwi\",\"a fruit\",")) << pairs;
  EXPECT_FALSE(has(pairs, "[")) << pairs;
}

// The history of "José" is found under the same file name in both modes and
// whatever the locale says: the terminal sends UTF-8 in every one.
struct NameCase {
  bool plain;
  const char* locale;
};

void expectJoseIsRecalled(const NameCase& c) {
  SCOPED_TRACE(std::string(c.plain ? "plain" : "full screen") + " in " + c.locale);
  TempFolder dir;
  dir.write("botsetup", kProfile);
  std::string history;
  for (int i = 1; i <= 12; ++i)
    history +=
        record("b" + std::to_string(i), "u" + std::to_string(i), 12, "09:08:07", "01-02-2025");
  dir.write("jos%82.h", history);
  SessionOptions options{.locale = c.locale};
  if (c.plain) options.args = {"--plain"};
  PtySession s(MERVO_BIN, dir.path(), options);
  ASSERT_TRUE(s.waitFor("First name: ")) << s.screenUtf8();
  s.send("Jos\xC3\xA9\r");
  // Plain mode scrolls the line away with the pairs that follow it.
  const std::string recalled = "Time was: 09:08:07  Date was: 01-02-2025";
  EXPECT_TRUE(c.plain ? s.waitUntil([&] { return has(s.output(), recalled); })
                      : s.waitFor(recalled))
      << s.screenUtf8();
  s.signal(SIGTERM);
  EXPECT_TRUE(s.waitExit());
}

TEST(Habits, ANameWithAnAccentGivesOneHistoryFileInPlainModeInEveryLocale) {
  for (const char* locale : {"C.UTF-8", "C"}) expectJoseIsRecalled({true, locale});
}

TEST(Habits, ANameWithAnAccentGivesTheSameHistoryFileOnTheFullScreen) {
  expectJoseIsRecalled({false, "C.UTF-8"});
}

// mervo-setup keeps the master's name as mervo will take it at its start.
TEST(Habits, SetupTakesANameWithAnAccentInEveryLocale) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    TempFolder dir;
    PipeRun run = runWithInput(SETUP_BIN, dir.path(), "Tom\n3\nJos\xC3\xA9\n30\n",
                               {.args = {"--plain"}, .locale = locale});
    EXPECT_EQ(run.status, 0) << locale << run.err;
    EXPECT_EQ(dir.read("botsetup").value_or("").rfind("\"Tom\",3,\"jos\x82\",30,", 0), 0u)
        << locale;
  }
}

// The full screen reads its keys as UTF-8 under C too, where a key read by
// the locale dropped the é (and the name's file was jos.h).
TEST(Habits, ANameWithAnAccentGivesTheSameHistoryFileOnTheFullScreenInTheCLocale) {
  expectJoseIsRecalled({false, "C"});
}

// A paste of more than a line's 255 characters keeps their first 255 and
// says that the rest was left out: on the full screen on the next screen,
// in plain mode on standard error.
TEST(Habits, APasteLongerThanALineIsTold) {
  const std::string notice = "The line was longer than 255 characters: the rest was left out.";
  const std::string pasted = "cut" + std::string(297, 'x');
  {
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(MERVO_BIN, dir.path());
    ASSERT_TRUE(startAs(s, "ann"));
    s.send(pasted + "\r");
    EXPECT_TRUE(s.waitForRow(24, notice)) << s.screenUtf8();
    ASSERT_TRUE(backAtPrompt(s));
    ASSERT_TRUE(say(s, "hello"));
    EXPECT_FALSE(s.shows(notice)) << s.screenUtf8();
    ASSERT_TRUE(type(s, "bye"));
    EXPECT_EQ(s.waitExit(), 0);
  }
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PipeRun run = runWithInput(MERVO_BIN, dir.path(), "ann\n" + pasted + "\nhello\n/history\n/exit\n",
                             {.args = {"--plain"}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, notice + "\n");
  EXPECT_TRUE(has(run.out, " : " + pasted.substr(0, 255) + "\n")) << run.out.substr(0, 2000);
}

}  // namespace
}  // namespace mervo::e2e
