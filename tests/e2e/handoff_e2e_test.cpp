// mervo handing the terminal to kavi for /help and /sleep and taking it back.
#include <string>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {
namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

TEST(Handoff, HelpShowsThePagesOfKaviAndComesBack) {
  ChatSession t;
  ASSERT_TRUE(t.start(kProfile));
  PtySession& s = *t.s;
  ASSERT_TRUE(t.type("/Help"));
  ASSERT_TRUE(s.waitFor("Press a key to see more..")) << s.screenUtf8();
  EXPECT_EQ(s.rowTrimmed(1), "Command:             \xB3 What it Does:");
  EXPECT_EQ(t.dir.read("kavi.cfg"), record("help"));
  s.send(" ");
  ASSERT_TRUE(s.waitFor("/forgetlearn")) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(s.waitFor("That's all of the Commands and help.")) << s.screenUtf8();
  ASSERT_TRUE(s.waitForRow(25, "---- <more> ----")) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(s.waitForRow(24, "Press a key..")) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(t.backAtPrompt()) << s.screenUtf8();
  EXPECT_EQ(t.botLine(), "<tom> Did you find what you needed?");
  EXPECT_EQ(s.foreground(7, 1), 14);
  EXPECT_EQ(t.dir.read("kavi.cfg"), record("default"));
  // The terminal is mervo's again: typing reaches its prompt.
  ASSERT_TRUE(t.say("hehe"));
  EXPECT_TRUE(t.leave());
}

TEST(Handoff, SleepShowsTheSleepScreenThenClearsTheHistories) {
  ChatSession t;
  ASSERT_TRUE(t.start(kProfile));
  PtySession& s = *t.s;
  ASSERT_TRUE(t.say("hello there"));
  ASSERT_TRUE(t.type("/sleep"));
  ASSERT_TRUE(s.waitFor("Time now: ")) << s.screenUtf8();
  // The wandering mark may already have erased a letter of row 1.
  EXPECT_TRUE(waitForRowLike(s, 1, "Tom is sleeping...Shhh..", 2)) << s.screenUtf8();
  EXPECT_EQ(t.dir.read("kavi.cfg"), record("sleep"));
  s.send("x");
  ASSERT_TRUE(t.backAtPrompt()) << s.screenUtf8();
  // Its reply is picked (and, when both picks have no text, replaced by the
  // engine), so only the hand-back and the cleared histories are checked.
  EXPECT_EQ(t.dir.read("kavi.cfg"), record("default"));

  // Only the line typed after the sleep is in the history now.
  ASSERT_TRUE(t.type("/history"));
  ASSERT_TRUE(s.waitFor("<Press any key to Continue>")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 1 : /history"));
  EXPECT_FALSE(s.shows("hello there"));
  s.send(" ");
  ASSERT_TRUE(t.backAtPrompt());
  EXPECT_TRUE(t.leave());
}

}  // namespace
}  // namespace mervo::e2e
