/*
 * Each test prepares a chat state over the fakes, queues the farewell's pick, calls shutDown and
 * then looks at the files, the screen and the exit status it leaves. The ShutDown fixture sets the
 * state by hand, without startUp, and its run() scripts the end of the wait before the call. The
 * screen of that wait is read from lastGrid, because the real screen is cleared by the time
 * shutDown returns.
 */
#include "chat_fixture.h"

#include <algorithm>

#include "memory/write_notes.h"

#include <algorithm>

#include "memory/write_notes.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct ShutDown : ChatFixture {
  ShutDown() {
    // The -2 has to come back unchanged in the saved botsetup, minus sign included.
    st.profile = BotProfile{"tom", 3, "ann", 30, 0, -2};
    st.run.userName = "sam";
    f.clock.set(21, 30, 15);
    f.clock.dateText = "12-25-2026";
  }
  // Adds one line to each history per step, so pair i is "bot i" with "line i". The numbering
  // restarts at 1 on a second call.
  void typedLines(int n) {
    for (int i = 1; i <= n; ++i) {
      st.memory.botHistory.append("bot " + std::to_string(i));
      st.memory.userHistory.append("line " + std::to_string(i));
    }
  }
  // Answers the exit status.
  int run() {
    f.terminal.expire();  // the 2 second wait
    return shutDown(st);
  }
};

}  // namespace

// Fourteen is the highest count that saves no history. A file from an earlier run is then removed,
// not left as it was.
TEST_F(ShutDown, FourteenLinesRemoveTheHistoryFile) {
  f.files.files["sam.h"] = "old";
  typedLines(14);
  picks({pick(1, 12)});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(f.files.files.count("sam.h"), 0u);
}

TEST_F(ShutDown, FifteenLinesWriteFifteenRecords) {
  typedLines(15);
  picks({pick(1, 12)});
  EXPECT_EQ(run(), 0);
  const std::string& h = f.files.files["sam.h"];
  int records = 0;
  // Stepping by 2 moves past the line end just found; without it, find would return the same one
  // forever.
  for (std::size_t at = 0; (at = h.find("\r\n", at)) != std::string::npos; at += 2) ++records;
  EXPECT_EQ(records, 15);
  EXPECT_NE(h.find("\"bot 15\",\"line 15\",15,\"21:30:15\",\"12-25-2026\"\r\n"), std::string::npos);
  // Position 0 shows that the oldest pair comes first. The third field is the total, 15, in the
  // first record as in the last.
  EXPECT_EQ(h.find("\"bot 1\",\"line 1\",15,\"21:30:15\",\"12-25-2026\"\r\n"), 0u);
}

TEST_F(ShutDown, WritesProfileAndTimedate) {
  picks({pick(1, 12)});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(f.files.files["botsetup"], "\"tom\",3,\"ann\",30,0,-2\r\n");
  EXPECT_EQ(f.files.files["timedate"], "\"21:30:15\",\"12-25-2026\"\r\n");
  EXPECT_EQ(st.run.lastTime, "21:30:15");
}

TEST_F(ShutDown, EmptyFactsDeleteLearnCfgAndStermIsWritten) {
  f.files.files["learn.cfg"] = "old";
  st.memory.sterm.add("x", "y");
  picks({pick(1, 12)});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(f.files.files.count("learn.cfg"), 0u);
  EXPECT_EQ(f.files.files["sterm.s"], "\"x\",\"y\",1,1,\"yes\"\r\n");
}

// The counterpart of the test above: the two tables are saved independently, and the empty one
// makes no file.
TEST_F(ShutDown, FactsAreWrittenEvenWithAnEmptyShortTermMemory) {
  st.memory.learn.add("cats", "furry");
  picks({pick(1, 12)});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(f.files.files["learn.cfg"], "\"cats\",\"furry\",1\r\n");
  EXPECT_EQ(f.files.files.count("sterm.s"), 0u);
}

TEST_F(ShutDown, FarewellsAndTheScreen) {
  struct Case {
    int r;
    const char* farewell;
  } cases[] = {
      {0, "what was on the screen"},
      {3, "C-ya Later..sam.."},
      {9, "Later sam!"},
      {11, "Hope I talk to you soon..sam.."},
      {6, "About time you left me alone."},
  };
  // New services for each case keep picks and screens from carrying over. Pick 0 leaves the reply
  // as it was, so the old text serves as the farewell.
  for (const auto& c : cases) {
    platform::FakeServices g;
    ChatState s(g.services);
    s.profile.botName = "tom";
    s.run.userName = "sam";
    s.turn.reply = "what was on the screen";
    g.random.add({pick(c.r, 12)});
    EXPECT_EQ(shutDown(s), 0) << c.r;
    EXPECT_EQ(s.turn.reply, c.farewell);
    // The farewell stands on the screen during the 2 second wait.
    std::string line = "<tom> " + std::string(c.farewell);
    bool shown = false;
    // rfind from position 0 matches only at the row's start. lastGrid counts rows from 0, while
    // screen() below counts from 1.
    for (int r = 0; r < 25; ++r) shown |= g.terminal.lastGrid->rowText(r).rfind(line, 0) == 0;
    EXPECT_TRUE(shown) << c.r;
    EXPECT_EQ(g.screen().rowText(1), std::string(80, ' '));  // cleared at the end
  }
}

TEST_F(ShutDown, ShortRunPaintsRowsTenAndThirteenBlack) {
  picks({pick(4, 12)});
  EXPECT_EQ(run(), 0);
  const auto& s = *f.terminal.lastGrid;  // as shown during the 2 second wait
  EXPECT_EQ(s.rowText(1).substr(0, 18), "Unloading Mervo...");
  EXPECT_EQ(s.at(1, 0).fg, 15);
  // Rows 9 and 12, counted from 0, are the tenth and thirteenth. The bar fills columns 0 to 49, so
  // column 50 must still be a space.
  for (int row : {9, 12}) {
    EXPECT_EQ(s.rowText(row).substr(0, 50), std::string(50, '\xDB'));
    EXPECT_EQ(s.at(row, 49).fg, 0);
    EXPECT_EQ(s.at(row, 50).ch, ' ');
  }
  EXPECT_EQ(s.rowText(13).substr(0, 11), "<tom> Bye. ");
  EXPECT_EQ(s.at(13, 0).fg, 14);
}

TEST_F(ShutDown, FilesThatCouldNotBeSavedAreListedAndAKeyIsAwaited) {
  typedLines(15);
  f.terminal.keepScreens = true;
  f.files.readOnly = {"sam.h", "timedate"};
  picks({pick(1, 12)});
  // The script is written out here because run() would queue the wait's end after the key, in the
  // wrong order.
  f.terminal.expire();  // the 2 second wait
  f.terminal.press('k');
  EXPECT_EQ(shutDown(st), kUnsavedExitStatus);
  EXPECT_TRUE(f.terminal.keys.empty());
  // The report keeps the order of the failed saves, timedate before the history.
  EXPECT_EQ(memory::unsavedReport(st),
            (std::vector<std::string>{"Could not save timedate: Permission denied",
                                      "Could not save sam.h: Permission denied"}));
  // The screen at the key wait, the last one before the end.
  ASSERT_FALSE(f.terminal.screens.empty());
  const platform::CellGrid& atKey = f.terminal.screens.back();
  const std::vector<std::string> text = trimmedRows(atKey);
  auto at = std::find(text.begin(), text.end(), "Could not save timedate: Permission denied");
  ASSERT_NE(at, text.end());
  ASSERT_LT(at + 3, text.end());
  EXPECT_EQ(*(at + 1), "Could not save sam.h: Permission denied");
  EXPECT_EQ(*(at + 3), "Press a key..");
}

TEST_F(ShutDown, WithEverythingSavedThereIsNoExtraWait) {
  picks({pick(1, 12)});
  EXPECT_EQ(run(), 0);  // only the 2 second wait is scripted
  EXPECT_TRUE(st.run.unsavedFiles.empty());
}

TEST_F(ShutDown, TheHistoryFileIsTheOwnersAlone) {
  typedLines(15);
  picks({pick(1, 12)});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(f.files.access["sam.h"], platform::FileAccess::ownerOnly);
  EXPECT_EQ(f.files.access["botsetup"], platform::FileAccess::shared);
}
