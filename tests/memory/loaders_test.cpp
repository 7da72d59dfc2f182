#include <gtest/gtest.h>

#include "chat/chat_state.h"
#include "memory/memory.h"
#include "platform/fakes.h"

using namespace mervo;
using namespace mervo::memory;

namespace {

struct Loaders : ::testing::Test {
  platform::FakeServices f;
  ChatState st{f.services};
  std::string& file(const std::string& name) { return f.files.files[name]; }
};

std::string stermRecord(const std::string& t, const std::string& r, int n, int m) {
  return "\"" + t + "\",\"" + r + "\"," + std::to_string(n) + "," + std::to_string(m) + ",\"yes\"\r\n";
}

std::string learnRecord(const std::string& s, const std::string& d, int n) {
  return "\"" + s + "\",\"" + d + "\"," + std::to_string(n) + "\r\n";
}

}  // namespace

TEST_F(Loaders, StermRoundTripWithTwoPairs) {
  st.sterm.triggers[1] = "hi there";
  st.sterm.replies[1] = "hello, you";
  st.sterm.triggers[2] = "";
  st.sterm.replies[2] = "empty trigger";
  st.sterm.triggerCount = st.sterm.replyCount = 2;
  ASSERT_TRUE(writeSterm(st));
  EXPECT_EQ(file("sterm.s"),
            stermRecord("hi there", "hello, you", 2, 2) + stermRecord("", "empty trigger", 2, 2));

  ChatState back(f.services);
  loadSterm(back);
  EXPECT_EQ(back.sterm.triggerCount, 2);
  EXPECT_EQ(back.sterm.replyCount, 2);
  EXPECT_EQ(back.sterm.triggers[0], "hi there");  // the first pair also lands in slot 0
  EXPECT_EQ(back.sterm.replies[1], "hello, you");
  EXPECT_EQ(back.sterm.triggers[2], "");
  EXPECT_EQ(back.sterm.replies[2], "empty trigger");
}

TEST_F(Loaders, MissingStermGivesAnEmptyTable) {
  loadSterm(st);
  EXPECT_EQ(st.sterm.triggerCount, 0);
  EXPECT_EQ(st.sterm.replyCount, 0);
}

TEST_F(Loaders, ShortStermTakesTheCountsOfItsLastRecord) {
  file("sterm.s") = stermRecord("a", "b", 5, 5) + stermRecord("c", "d", 5, 5);
  loadSterm(st);
  EXPECT_EQ(st.sterm.triggerCount, 5);  // names more pairs than the file held
  EXPECT_EQ(st.sterm.triggers[2], "c");
  EXPECT_EQ(st.sterm.triggers[3], "");
}

TEST_F(Loaders, StermWithACountOfZeroStillReadsItsFirstPair) {
  file("sterm.s") = stermRecord("a", "b", 0, 0) + stermRecord("c", "d", 0, 0);
  loadSterm(st);
  EXPECT_EQ(st.sterm.triggerCount, 0);
  EXPECT_EQ(st.sterm.triggers[1], "a");
}

TEST_F(Loaders, DamagedCountsStopAtTheCapacity) {
  std::string big;
  for (int i = 0; i < 1200; ++i) big += stermRecord("t", "r", 99999, 99999);
  file("sterm.s") = big;
  loadSterm(st);
  EXPECT_EQ(st.sterm.triggerCount, 1000);
  EXPECT_EQ(st.sterm.replyCount, 1000);

  std::string learn;
  for (int i = 0; i < 1200; ++i) learn += learnRecord("s", "d", -7);  // never reached
  file("learn.cfg") = learn;
  loadLearn(st);
  EXPECT_EQ(st.learn.count, 0);  // a negative count is no count at all
  file("learn.cfg") = learnRecord("s", "d", 5000) + learnRecord("s2", "d2", 5000);
  loadLearn(st);
  EXPECT_EQ(st.learn.count, 1000);
  EXPECT_EQ(st.learn.subjects[2], "s2");
}

TEST_F(Loaders, ShortLearnKeepsItsCountAndLeavesTheSlotEmpty) {
  file("learn.cfg") = learnRecord("cats", "furry", 3) + learnRecord("dogs", "loud", 3);
  loadLearn(st);
  EXPECT_EQ(st.learn.count, 3);
  EXPECT_EQ(st.learn.subjects[1], "cats");
  EXPECT_EQ(st.learn.descriptions[2], "loud");
  EXPECT_EQ(st.learn.subjects[3], "");
}

TEST_F(Loaders, LearnRoundTripAndTimeDate) {
  st.learn.subjects[1] = "the sky";
  st.learn.descriptions[1] = "blue";
  st.learn.count = 1;
  writeLearn(st);
  EXPECT_EQ(file("learn.cfg"), learnRecord("the sky", "blue", 1));
  st.lastTime = "23:59:01";
  st.lastDate = "12-25-2026";
  writeTimeDate(st);
  EXPECT_EQ(file("timedate"), "\"23:59:01\",\"12-25-2026\"\r\n");

  ChatState back(f.services);
  loadLearn(back);
  loadTimeDate(back);
  EXPECT_EQ(back.learn.count, 1);
  EXPECT_EQ(back.learn.subjects[1], "the sky");
  EXPECT_EQ(back.lastTime, "23:59:01");
  EXPECT_EQ(back.lastDate, "12-25-2026");
}

TEST_F(Loaders, HistoryRoundTripAndTheFirstPassAlone) {
  st.userName = "ann";
  for (int i = 1; i <= 12; ++i) {
    st.botHistory.append("bot " + std::to_string(i));
    st.userHistory.append("user " + std::to_string(i));
  }
  writeHistory(st, "10:00:00", "01-02-2026");
  const std::string& h = file("ann.h");
  EXPECT_EQ(h.substr(0, h.find('\n') + 1), "\"bot 1\",\"user 1\",12,\"10:00:00\",\"01-02-2026\"\r\n");

  ChatState back(f.services);
  back.userName = "ann";
  HistoryHead head;
  readHistoryFirst(back, head);
  EXPECT_EQ(head.count, 12);
  EXPECT_EQ(head.time, "10:00:00");
  EXPECT_EQ(back.botHistory.lines[1], "bot 1");
  EXPECT_EQ(back.userHistory.lines[2], "");
  readHistoryAll(back, head);
  EXPECT_EQ(back.userHistory.lines[12], "user 12");
  EXPECT_EQ(back.userHistory.count, 0);  // loading leaves the counts alone
}

TEST(HistoryFileName, KeepsTheFileInTheCurrentFolder) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"ann", "ann.h"},         {"mary jane", "mary_jane.h"}, {"../../etc/passwd", "______etc_passwd.h"},
      {".hidden", "_hidden.h"}, {"", "_.h"},                  {"a/b", "a_b.h"},
  };
  for (const auto& c : cases) EXPECT_EQ(historyFileName(c.name), c.file) << c.name;
  EXPECT_EQ(historyFileName(std::string(200, 'x')), std::string(32, 'x') + ".h");
}
