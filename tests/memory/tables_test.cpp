// The tables keep their counts in 0..capacity whatever they are asked.
#include <gtest/gtest.h>

#include "state/chat_state.h"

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
  // Slots count from 1, so 0 is out of range too; removing it anyway would lower the count checked
  // next.
  t.remove(0);
  EXPECT_EQ(t.count(), StermTable::capacity);
}

TEST(Tables, RemovalShiftsBothListsTogether) {
  LearnTable t;
  // Each description is its subject plus "!", so a removal that shifted only one of the two lists
  // would leave a mismatched pair in slot 2.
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
