// The tables keep their counts in 0..capacity whatever they are asked.
#include <gtest/gtest.h>

#include "state/chat_state.h"
#include "tests/support/screen_text.h"

using namespace mervo;

TEST(Tables, PairsStayWithinTheCapacityWhateverTheyAreAsked) {
  StermTable t;
  t.setCount(-5);
  EXPECT_EQ(t.count(), 0);
  t.remove(1);  // nothing to remove
  EXPECT_EQ(t.count(), 0);
  t.setCount(5000);
  EXPECT_EQ(t.count(), StermTable::capacity);
  EXPECT_FALSE(t.add("one", "more"));
  EXPECT_EQ(t.count(), StermTable::capacity);
  EXPECT_EQ(t.trigger(StermTable::capacity + 1), "");
  EXPECT_EQ(t.reply(-1), "");
  t.put(StermTable::capacity + 1, "x", "y");  // no such slot
  t.put(-1, "x", "y");
  t.remove(StermTable::capacity + 1);
  t.remove(0);
  EXPECT_EQ(t.count(), StermTable::capacity);
}

TEST(Tables, RemovalShiftsBothListsTogether) {
  LearnTable t;
  for (const char* s : {"a", "b", "c"}) t.add(s, std::string(s) + "!");
  t.remove(2);
  ASSERT_EQ(t.count(), 2);
  EXPECT_EQ(t.subject(2), "c");
  EXPECT_EQ(t.description(2), "c!");
  EXPECT_EQ(t.subject(3), "");  // moved out; the slot past the count is left
  t.clear();
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.subject(1), "a");  // cleared counts keep their old texts
}

// Whatever changes what the table's file would hold marks it; what leaves
// that as it was does not.
TEST(Tables, EveryEditAndNoOtherCallMarksATableChanged) {
  struct Case {
    const char* what;
    void (*edit)(LearnTable&);
    bool changes;
  } cases[] = {
      {"an add", [](LearnTable& t) { t.add("c", "3"); }, true},
      {"a removal", [](LearnTable& t) { t.remove(1); }, true},
      {"a new count", [](LearnTable& t) { t.setCount(1); }, true},
      {"a clear", [](LearnTable& t) { t.clear(); }, true},
      {"a new first text", [](LearnTable& t) { t.put(2, "x", "2"); }, true},
      {"a new second text", [](LearnTable& t) { t.put(2, "b", "x"); }, true},
      {"the same count", [](LearnTable& t) { t.setCount(2); }, false},
      {"the same texts", [](LearnTable& t) { t.put(1, "a", "1"); }, false},
      {"slot 0", [](LearnTable& t) { t.put(0, "x", "y"); }, false},
      {"a removal out of range", [](LearnTable& t) { t.remove(3); }, false},
      {"lookups", [](LearnTable& t) { t.firstEqual("a"), t.firstWithin("b"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LearnTable t;
    EXPECT_TRUE(t.changedSinceWritten());  // a new table is not in its file
    t.add("a", "1");
    t.add("b", "2");
    t.markWritten();
    EXPECT_FALSE(t.changedSinceWritten());
    c.edit(t);
    EXPECT_EQ(t.changedSinceWritten(), c.changes);
  }
  LearnTable full;
  full.setCount(LearnTable::capacity);
  full.markWritten();
  EXPECT_FALSE(full.add("no", "room"));
  EXPECT_FALSE(full.changedSinceWritten());
}

TEST(Tables, RingAndHistoryStopAtTheirCapacity) {
  CaptureRing ring;
  for (int i = 1; i <= CaptureRing::capacity; ++i) EXPECT_TRUE(ring.add("1x"));
  EXPECT_FALSE(ring.add("1late"));
  EXPECT_EQ(ring.count(), CaptureRing::capacity);
  EXPECT_EQ(ring.entry(CaptureRing::capacity + 1), "");
  ring.setCount(99);
  EXPECT_EQ(ring.count(), CaptureRing::capacity);

  HistoryTable h;
  for (int i = 0; i < HistoryTable::capacity + 3; ++i) h.append(std::to_string(i + 1));
  EXPECT_EQ(h.count(), HistoryTable::capacity);
  EXPECT_EQ(h.line(HistoryTable::capacity), "500");
  h.put(HistoryTable::capacity + 1, "x");
  EXPECT_EQ(h.line(HistoryTable::capacity + 1), "");
}

namespace {

// A small generator of short texts over few bytes, so that texts often
// equal, contain and overlap one another; one byte is above 127.
struct Draws {
  unsigned state = 2026;
  int below(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>(state >> 16) % n;
  }
  std::string text(int longest) {
    static constexpr char kBytes[] = {'a', 'b', ' ', '\xe9'};
    std::string s;
    for (int n = below(longest + 1); n > 0; --n) s += kBytes[below(4)];
    return s;
  }
};

// What a pass over slots 1..count in order finds.
int firstEqualByPass(const LearnTable& t, const std::string& line) {
  for (int i = 1; i <= t.count(); ++i)
    if (t.subject(i) == line) return i;
  return 0;
}
int firstWithinByPass(const LearnTable& t, const std::string& line) {
  for (int i = 1; i <= t.count(); ++i) {
    const std::string& s = t.subject(i);
    if (!line.empty() && !mervo::testing::blank(s) && line.find(s) != std::string::npos) return i;
  }
  return 0;
}

}  // namespace

TEST(Tables, LookupsFindWhatAPassInOrderFindsAfterEveryEdit) {
  LearnTable t;
  Draws d;
  int equalFound = 0, withinFound = 0;
  for (int step = 0; step < 3000; ++step) {
    const int edit = d.below(100);
    const int count = t.count();
    if (edit < 45) {
      t.add(d.text(4), "d");
    } else if (edit < 60) {
      t.remove(d.below(count + 3) - 1);
    } else if (edit < 85) {
      // In place, past the count, and slot 0, which is never looked up.
      t.put(d.below(count + 3), d.below(3) == 0 ? std::string(t.subject(1)) : d.text(4), "p");
    } else if (edit < 97) {
      t.setCount(count + d.below(9) - 5);
    } else {
      t.clear();
    }
    std::string label = "step " + std::to_string(step) + " edit " + std::to_string(edit);
    for (int k = 0; k < 12; ++k) {
      // Half the lines hold a stored text, with bytes around it.
      std::string line = d.text(3);
      if (k % 2 == 0 && t.count() > 0) line += t.subject(d.below(t.count()) + 1) + d.text(2);
      const int equal = firstEqualByPass(t, line), within = firstWithinByPass(t, line);
      ASSERT_EQ(t.firstEqual(line), equal) << label << " line \"" << line << '"';
      ASSERT_EQ(t.firstWithin(line), within) << label << " line \"" << line << '"';
      equalFound += equal != 0;
      withinFound += within != 0;
    }
  }
  // The lines met both outcomes many times.
  EXPECT_GT(equalFound, 3000);
  EXPECT_GT(withinFound, 10000);
  EXPECT_LT(withinFound, 30000);
}
