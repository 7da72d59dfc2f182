/*
 * Checks that sterm.s, learn.cfg, timedate and the history file bring back what was saved, and
 * that counts which disagree with the records do no harm. Round trips write through one ChatState
 * and load through a second on the same fake services, so only what reached the files can come
 * back. Other tests plant record text built by the two helpers and look at counts, slots and
 * lookups. For the history, the first pass must run before the full one, which works from the head
 * it fills. The tests of file names and of number clamping need no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "memory/loaders.h"
#include "memory/save.h"
#include "platform/fakes/fakes.h"
#include "records/number.h"
#include "state/chat_state.h"

using namespace mervo;
using namespace mervo::memory;

namespace {

struct Loaders : ::testing::Test {
  platform::FakeServices f;
  ChatState st{f.services};
  // Asking for a name that is not there creates it as an empty file, so a test of a missing file
  // must not call this first.
  std::string& file(const std::string& name) { return f.files.files[name]; }
};

// `n` is the first count of the record and `m` the second, the reply count. Every record repeats
// both: stermRecord("a", "b", 2, 2) gives "a","b",2,2,"yes" and a line end. Texts go in as they
// are, so they must hold no double quote.
std::string stermRecord(const std::string& t, const std::string& r, int n, int m) {
  return "\"" + t + "\",\"" + r + "\"," + std::to_string(n) + "," + std::to_string(m) +
         ",\"yes\"\r\n";
}

std::string learnRecord(const std::string& s, const std::string& d, int n) {
  return "\"" + s + "\",\"" + d + "\"," + std::to_string(n) + "\r\n";
}

}  // namespace

TEST_F(Loaders, StermRoundTripWithTwoPairs) {
  st.memory.sterm.add("hi there", "hello, you");
  // An empty text is a valid trigger. It must come back as a pair of its own and not be taken for
  // the end of the table.
  st.memory.sterm.add("", "empty trigger");
  ASSERT_TRUE(writeSterm(st.io.files, st.memory.sterm));
  EXPECT_EQ(file("sterm.s"),
            stermRecord("hi there", "hello, you", 2, 2) + stermRecord("", "empty trigger", 2, 2));

  ChatState back(f.services);
  loadSterm(back);
  EXPECT_EQ(back.memory.sterm.count(), 2);
  EXPECT_EQ(back.memory.sterm.trigger(0), "hi there");  // the first pair also lands in slot 0
  EXPECT_EQ(back.memory.sterm.reply(1), "hello, you");
  EXPECT_EQ(back.memory.sterm.trigger(2), "");
  EXPECT_EQ(back.memory.sterm.reply(2), "empty trigger");
}

TEST_F(Loaders, MissingStermGivesAnEmptyTable) {
  loadSterm(st);
  EXPECT_EQ(st.memory.sterm.count(), 0);
}

// The first count of the last record read whole decides, but never names more than were read. With
// 3, 3, 1 the result is 1; with 5, 5 and two records it is 2; a third record cut after its first
// count is not included. The reply count has no say: 2 with 0 gives 1 for one record, and 1 with 7
// gives 1.
TEST_F(Loaders, ACountNamesNoMoreRecordsThanWereReadWhole) {
  struct Case {
    const char* name;
    std::string data;
    int count;
  } cases[] = {
      {"short", stermRecord("a", "b", 5, 5) + stermRecord("c", "d", 5, 5), 2},
      {"huge", stermRecord("a", "b", 1000, 1000) + stermRecord("c", "d", 1000, 1000), 2},
      {"last record cut",
       stermRecord("a", "b", 3, 3) + stermRecord("c", "d", 3, 3) + "\"e\",\"f\",3", 2},
      {"lower last count",
       stermRecord("a", "b", 3, 3) + stermRecord("c", "d", 3, 3) + stermRecord("e", "f", 1, 1), 1},
      {"reply count lower", stermRecord("a", "x", 2, 0), 1},
      {"reply count higher", stermRecord("a", "x", 1, 7) + stermRecord("b", "y", 1, 7), 1},
      {"not a number", "\"a\",\"b\",x,x,\"yes\"\r\n", 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    // A new state for each case, so that no slot filled by an earlier one can pass for a loaded
    // pair.
    ChatState fresh(f.services);
    file("sterm.s") = c.data;
    loadSterm(fresh);
    EXPECT_EQ(fresh.memory.sterm.count(), c.count) << c.name;
  }
  file("sterm.s") = cases[0].data;
  loadSterm(st);
  EXPECT_EQ(st.memory.sterm.trigger(2), "c");
  EXPECT_EQ(st.memory.sterm.trigger(3), "");
  ASSERT_TRUE(writeSterm(st.io.files, st.memory.sterm));
  // Writing the table back puts the count right: the records that claimed 5 now say 2.
  EXPECT_EQ(file("sterm.s"), stermRecord("a", "b", 2, 2) + stermRecord("c", "d", 2, 2));
}

TEST_F(Loaders, StermWithACountOfZeroStillReadsItsFirstPair) {
  // The count stands after the texts in a record, so the first pair has been read before its 0 can
  // stop anything.
  file("sterm.s") = stermRecord("a", "b", 0, 0) + stermRecord("c", "d", 0, 0);
  loadSterm(st);
  EXPECT_EQ(st.memory.sterm.count(), 0);
  EXPECT_EQ(st.memory.sterm.trigger(1), "a");
}

TEST_F(Loaders, DamagedCountsStopAtTheCapacity) {
  std::string big;
  // Both the claim of 99999 and the 1200 records present are over the capacity, so neither of them
  // can be what holds the count at 1000.
  for (int i = 0; i < 1200; ++i) big += stermRecord("t", "r", 99999, 99999);
  file("sterm.s") = big;
  loadSterm(st);
  EXPECT_EQ(st.memory.sterm.count(), 1000);

  std::string learn;
  for (int i = 0; i < 1200; ++i) learn += learnRecord("s", "d", -7);  // never reached
  file("learn.cfg") = learn;
  loadLearn(st);
  EXPECT_EQ(st.memory.learn.count(), 0);  // a negative count is no count at all
  // Without this the records with -7 would still come first in the file, and the load would stop
  // at them again.
  learn.clear();
  for (int i = 0; i < 1200; ++i) learn += learnRecord("s", "d", 5000);
  file("learn.cfg") = learn;
  loadLearn(st);
  EXPECT_EQ(st.memory.learn.count(), 1000);
}

TEST_F(Loaders, ShortLearnCountsOnlyTheRecordsReadAndLeavesTheSlotEmpty) {
  file("learn.cfg") = learnRecord("cats", "furry", 3) + learnRecord("dogs", "loud", 3);
  loadLearn(st);
  EXPECT_EQ(st.memory.learn.count(), 2);
  EXPECT_EQ(st.memory.learn.subject(1), "cats");
  EXPECT_EQ(st.memory.learn.description(2), "loud");
  // The slot after the last whole record stays empty, although the file claimed three.
  EXPECT_EQ(st.memory.learn.subject(3), "");
}

TEST_F(Loaders, LearnRoundTripAndTimeDate) {
  st.memory.learn.add("the sky", "blue");
  writeLearn(st.io.files, st.memory.learn);
  EXPECT_EQ(file("learn.cfg"), learnRecord("the sky", "blue", 1));
  st.run.lastTime = "23:59:01";
  st.run.lastDate = "12-25-2026";
  writeTimeDate(st);
  EXPECT_EQ(file("timedate"), "\"23:59:01\",\"12-25-2026\"\r\n");

  ChatState back(f.services);
  loadLearn(back);
  loadTimeDate(back);
  EXPECT_EQ(back.memory.learn.count(), 1);
  EXPECT_EQ(back.memory.learn.subject(1), "the sky");
  EXPECT_EQ(back.run.lastTime, "23:59:01");
  EXPECT_EQ(back.run.lastDate, "12-25-2026");
}

TEST_F(Loaders, HistoryRoundTripAndTheFirstPassAlone) {
  // The user name selects the history file, here ann.h. The state that reads it back below needs
  // the same name.
  st.run.userName = "ann";
  for (int i = 1; i <= 12; ++i) {
    st.memory.botHistory.append("bot " + std::to_string(i));
    st.memory.userHistory.append("user " + std::to_string(i));
  }
  writeHistory(st, "10:00:00", "01-02-2026");
  const std::string& h = file("ann.h");
  // The first record already carries the final count of 12, so reading one record is enough to
  // know the length of the history.
  EXPECT_EQ(h.substr(0, h.find('\n') + 1),
            "\"bot 1\",\"user 1\",12,\"10:00:00\",\"01-02-2026\"\r\n");

  ChatState back(f.services);
  back.run.userName = "ann";
  HistoryHead head;
  readHistoryFirst(back, head);
  EXPECT_EQ(head.count, 12);
  EXPECT_EQ(head.time, "10:00:00");
  EXPECT_EQ(back.memory.botHistory.line(1), "bot 1");
  EXPECT_EQ(back.memory.userHistory.line(2), "");
  EXPECT_EQ(readHistoryAll(back, head), 12);
  EXPECT_EQ(back.memory.userHistory.line(12), "user 12");
  EXPECT_EQ(back.memory.userHistory.count(), 0);  // loading leaves the counts alone
}

// Small letters, digits, "_" and "-" stand as they are; other bytes become % and two hex digits,
// so "mary jane" gives mary%20jane.h. The percent sign is itself escaped, or a name could spell
// out another's escape. The empty name gets a lone %, which no escaped byte produces.
TEST(HistoryFileName, KeepsTheFileInTheCurrentFolder) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"ann", "ann.h"},
      {"bob_lee", "bob_lee.h"},
      {"r2-d2", "r2-d2.h"},
      {"mary jane", "mary%20jane.h"},
      {"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.h"},
      {".hidden", "%2Ehidden.h"},
      {"100%", "100%25.h"},
      {"", "%.h"},
      // The name's code-page-437 bytes: José, typed in UTF-8, is jos\x82.
      {"jos\x82", "jos%82.h"},
  };
  for (const auto& c : cases) EXPECT_EQ(historyFileName(c.name), c.file) << c.name;
  // Up to 200 bytes a name is kept whole; past that, its start and a hash of
  // the whole.
  const struct {
    // At 201 bytes the name becomes 183 of its own, a "~" and 16 hex digits, which is 200 again
    // before the ".h".
    std::size_t length;
    std::string file;
  } lengths[] = {
      {199, std::string(199, 'x') + ".h"},
      {200, std::string(200, 'x') + ".h"},
      {201, std::string(183, 'x') + "~3631500D06F3BBA7.h"},
  };
  for (const auto& c : lengths)
    EXPECT_EQ(historyFileName(std::string(c.length, 'x')), c.file) << c.length;
  // A plain name of 32 characters keeps the name it always had.
  EXPECT_EQ(historyFileName(std::string(32, 'x')), std::string(32, 'x') + ".h");
}

// Names that once shared a file, or that a cut made equal, each have their own.
TEST(HistoryFileName, DifferentNamesGetDifferentFiles) {
  // The pair made from this differs only in its last byte, which a plain cut would drop. The names
  // of 200 \xc3 bytes would grow to 600 characters once escaped, so the limit has to go by the
  // escaped length.
  const std::string longest(255, 'x');
  // clang-format off
  const std::vector<std::string> names = {
      "bob lee", "bob_lee", "bob.lee", "jos\xc3\xa9", "jos\xc3\xa8", "jos_",
      std::string(33, 'y'), std::string(32, 'y'), longest, longest.substr(1) + "z",
      std::string(200, '\xc3'), std::string(200, '\xc3') + "a"};
  // clang-format on
  std::set<std::string> files;
  for (const std::string& name : names) {
    const std::string file = historyFileName(name);
    EXPECT_LE(file.size(), 210u) << file;  // room for ".damaged.N" within NAME_MAX
    EXPECT_EQ(file.find('/'), std::string::npos);
    EXPECT_NE(file.front(), '.');
    files.insert(file);
  }
  // A set keeps equal names once, so the sizes match only if no two names share a file.
  EXPECT_EQ(files.size(), names.size());
}

// The bounds have to be applied before the conversion, since turning a float such as 3e9 into an
// int that cannot hold it is undefined. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
// 4.
TEST(ClampedInt, EveryFileNumberBecomesAnIntInRange) {
  struct Case {
    float value;
    int expected;
  } cases[] = {
      {3e9f, 1000}, {-3e9f, 0}, {1e30f, 1000}, {2.5f, 2}, {3.5f, 4}, {-0.4f, 0}, {7, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(records::clampedInt(c.value, 0, 1000), c.expected) << c.value;
  // NaN compares false with every number, so plain comparisons would let it through; it becomes
  // the lower bound.
  EXPECT_EQ(records::clampedInt(std::nanf(""), 1, 5), 1);
}

TEST_F(Loaders, ReadingBackAMissingLearnFileKeepsTheTable) {
  st.memory.learn.add("cats", "furry");
  st.memory.learn.add("dogs", "loud");
  // There is no file yet, so the facts in memory stay. Once a file exists it replaces them, even
  // when it holds fewer.
  readLearnBack(st);
  EXPECT_EQ(st.memory.learn.count(), 2);
  file("learn.cfg") = learnRecord("cats", "furry", 2);  // one whole record of two
  readLearnBack(st);
  EXPECT_EQ(st.memory.learn.count(), 1);
}

TEST_F(Loaders, TheLookupsFindWhatALoadOrAReadBackPutInTheSlots) {
  // Slot 0 keeps the first pair of sterm.s but is never looked up.
  file("sterm.s") = stermRecord("cat", "meow", 0, 0);
  loadSterm(st);
  // 0 means not found, which works because pairs are numbered from 1.
  EXPECT_EQ(st.memory.sterm.firstWithin("a cat"), 0);
  file("sterm.s") = stermRecord("dog", "woof", 2, 2) + stermRecord("cat", "meow", 2, 2);
  loadSterm(st);
  // The trigger is looked for inside the sentence, and "cat" is now the second pair: a load must
  // also renew whatever the lookup relies on.
  EXPECT_EQ(st.memory.sterm.firstWithin("a cat"), 2);

  file("learn.cfg") = learnRecord("cats", "furry", 2) + learnRecord("dogs", "loud", 2);
  loadLearn(st);
  EXPECT_EQ(st.memory.learn.firstEqual("dogs"), 2);
  // Changed by another program: the same count, other subjects.
  file("learn.cfg") = learnRecord("dogs", "loyal", 2) + learnRecord("owls", "wise", 2);
  // The count stays 2, so a lookup that noticed only a changed count would still find "dogs" at 2
  // and "cats" at 1.
  readLearnBack(st);
  EXPECT_EQ(st.memory.learn.firstEqual("dogs"), 1);
  EXPECT_EQ(st.memory.learn.firstEqual("owls"), 2);
  EXPECT_EQ(st.memory.learn.firstEqual("cats"), 0);
}
