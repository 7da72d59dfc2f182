// The real mervo in a pseudo-terminal: teaching a pair and a fact, the
// status page and the history listing, each back to the turn screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {
namespace {

// The contents of botsetup: bot name and age, then master name and age, as the status page shows
// them. The bot is "Tom" here but appears as "tom" on the screen.
const std::string kProfile = record("Tom", 3, "ann", 30, 0, -12);

// A fresh folder with the profile and a last-run time, and mervo started in
// it as Bob, waiting at the first turn's prompt.
struct Session : ChatSession {
  ::testing::AssertionResult start() {
    // Written before mervo starts, so that the status page has a last use to report. The time
    // comes first in the file, while the page names the date first.
    dir.write("timedate", record("10:11:12", "03-04-2025"));
    // Named in full because this start() hides the one of ChatSession.
    return ChatSession::start(kProfile);
  }
};

TEST(Commands, StermTeachesAPairThatAnswersAtOnceAndIsWrittenAtTheEnd) {
  Session t;
  ASSERT_TRUE(t.start());
  // The session is only created by start(), so it must not be dereferenced before the assertion
  // above has passed.
  PtySession& s = *t.s;
  // type and not say, because the command leads to a question of its own and not straight back to
  // the prompt. The capitals show that letter case does not matter in the command.
  ASSERT_TRUE(t.type("/STERM"));
  ASSERT_TRUE(s.waitFor("<tom> What should I hold in my short-term-memory? (Word or Phrase)"))
      << s.screenUtf8();
  EXPECT_EQ(s.rowTrimmed(1), "This will sterm # 1");
  EXPECT_EQ(s.foreground(1, 1), 3);
  EXPECT_EQ(s.foreground(3, 1), 14);
  s.sendLine("Ping Pong");
  ASSERT_TRUE(s.waitFor("<tom> How should I reply to that? (Word or Phrase)")) << s.screenUtf8();
  // The echo keeps the case as typed; the reply and the saved file below have the pair in lower
  // case.
  EXPECT_EQ(s.rowTrimmed(4), "<you> Ping Pong");
  EXPECT_EQ(s.foreground(4, 1), 10);
  s.sendLine("Pong PING");

  ASSERT_TRUE(t.backAtPrompt()) << s.screenUtf8();
  EXPECT_EQ(s.rowBytes(3).substr(17, 8), "Sterm: 1");
  EXPECT_FALSE(t.dir.exists("sterm.s"));  // kept in memory until a save

  // The taught phrase is found inside a longer line, and the reply comes in the same run, before
  // anything was saved.
  ASSERT_TRUE(t.say("so ping pong then"));
  EXPECT_EQ(s.rowTrimmed(7), "<tom> pong ping");

  // Must come before the file is read, since the pair is written when mervo ends.
  ASSERT_TRUE(t.leave());
  ASSERT_TRUE(t.dir.exists("sterm.s"));
  EXPECT_EQ(*t.dir.read("sterm.s"), record("ping pong", "pong ping", 1, 1, "yes"));
}

TEST(Commands, LearnStoresAFactAndSavesItAtOnce) {
  Session t;
  ASSERT_TRUE(t.start());
  PtySession& s = *t.s;
  ASSERT_TRUE(t.type("/learn"));
  ASSERT_TRUE(s.waitFor("<tom> Learn what/who?")) << s.screenUtf8();
  EXPECT_EQ(s.rowTrimmed(1), "This will be learn # 1");
  EXPECT_EQ(s.foreground(1, 1), 15);
  s.sendLine("Big Cat");
  // Waits for the second question before answering, so that the answer is not typed ahead of it.
  ASSERT_TRUE(s.waitFor("big cat is....")) << s.screenUtf8();
  s.sendLine("A LION");

  ASSERT_TRUE(t.backAtPrompt()) << s.screenUtf8();
  EXPECT_EQ(s.rowBytes(3).substr(17, 25), "Sterm: 0      Learned:  1");
  // Checked while mervo is still running: unlike a sterm pair, a fact does not wait for the end to
  // be written.
  ASSERT_TRUE(t.dir.exists("learn.cfg"));
  EXPECT_EQ(*t.dir.read("learn.cfg"), record("big cat", "a lion", 1));

  // The same subject again is refused with the entry it already has.
  ASSERT_TRUE(t.type("/learn"));
  ASSERT_TRUE(s.waitFor("<tom> Learn what/who?")) << s.screenUtf8();
  // Typed in lower case, though first taught as "Big Cat"; the subject is stored in lower case, so
  // both are the same entry.
  s.sendLine("big cat");
  ASSERT_TRUE(s.waitFor("big cat already exists in my brain as..")) << s.screenUtf8();
  EXPECT_TRUE(s.shows("Number:  1  - big cat is a lion."));
  // Ctrl-L ends the four-second wait and stays for the prompt, where it
  // types nothing.
  s.send("\x0c");
  ASSERT_TRUE(t.backAtPrompt()) << s.screenUtf8();
  // Row 7 is the bot's line on the turn screen, so the hint is its remark for the new turn.
  EXPECT_EQ(s.rowTrimmed(7), "<tom> To make me forget something use the /forgetlearn command.");
  ASSERT_TRUE(t.leave());
}

TEST(Commands, StatsShowsTheStatusPageUntilAKey) {
  Session t;
  ASSERT_TRUE(t.start());
  PtySession& s = *t.s;
  ASSERT_TRUE(t.type("/stats"));
  ASSERT_TRUE(s.waitFor("Press a key..")) << s.screenUtf8();
  EXPECT_EQ(s.rowTrimmed(2), "Bots Status:");
  EXPECT_EQ(s.foreground(2, 1), 15);
  EXPECT_EQ(s.rowTrimmed(3), "------------");
  EXPECT_EQ(s.rowTrimmed(5), "Bots Name: tom");
  EXPECT_EQ(s.rowTrimmed(6), "Bots Age:  3");
  EXPECT_EQ(s.rowTrimmed(7), "Master: ann");
  EXPECT_EQ(s.rowTrimmed(8), "Masters Age:  30");
  EXPECT_EQ(s.foreground(5, 1), 10);
  EXPECT_EQ(s.rowTrimmed(9), "I am talking to: bob");
  EXPECT_EQ(s.rowTrimmed(10), "I was last used on 03-04-2025, at the time of 10:11:12.");
  EXPECT_EQ(s.foreground(9, 1), 11);
  EXPECT_EQ(s.rowTrimmed(11), "I've learned 0 thing(s) with the /sterm command.");
  EXPECT_EQ(s.rowTrimmed(12), "I've learned 0 thing(s) with the /learn command.");
  EXPECT_EQ(s.rowTrimmed(13), "Total Learning Experiences:  0");
  EXPECT_EQ(s.foreground(11, 1), 3);
  EXPECT_EQ(s.rowTrimmed(15), "Press a key..");
  EXPECT_EQ(s.foreground(15, 1), 4);

  // Lets some time pass with no key sent, so that a page which moved on by itself would be
  // noticed.
  s.settle(300);
  EXPECT_TRUE(s.shows("Press a key..")) << "the page waits for a key";
  s.send(" ");
  ASSERT_TRUE(t.backAtPrompt()) << s.screenUtf8();
  ASSERT_TRUE(t.leave());
}

TEST(Commands, HistoryListsTheLinesOfThisRunIncludingItself) {
  Session t;
  ASSERT_TRUE(t.start());
  PtySession& s = *t.s;
  ASSERT_TRUE(t.say("zq one"));
  ASSERT_TRUE(t.say("Zq Two"));
  ASSERT_TRUE(t.type("/History"));
  ASSERT_TRUE(s.waitFor("<Press any key to Continue>")) << s.screenUtf8();
  EXPECT_EQ(s.rowTrimmed(1), "<tom> All that you have said to me during this session.");
  EXPECT_EQ(s.foreground(1, 1), 15);
  // The leading blank belongs to the listing, which is why the colour is looked up in column 2
  // further down. Lines appear in the case they were typed in.
  EXPECT_EQ(s.rowTrimmed(2), " 1 : zq one");
  EXPECT_EQ(s.rowTrimmed(3), " 2 : Zq Two");
  // The command is already in the history when it lists it, so two spoken lines give three
  // entries.
  EXPECT_EQ(s.rowTrimmed(4), " 3 : /History");
  EXPECT_EQ(s.foreground(2, 2), 10);
  EXPECT_EQ(s.rowTrimmed(5), "-------------------------- <Done> -----------------------------");
  EXPECT_EQ(s.foreground(5, 1), 14);
  EXPECT_EQ(s.rowTrimmed(7), "<Press any key to Continue>");
  EXPECT_EQ(s.foreground(7, 1), 4);

  s.send(" ");
  ASSERT_TRUE(t.backAtPrompt()) << s.screenUtf8();
  ASSERT_TRUE(t.leave());
}

}  // namespace
}  // namespace mervo::e2e
