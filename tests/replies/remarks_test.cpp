/*
 * Checks what is said when no family has an answer. closingSplit draws s from 1 to 100: up to 50
 * it makes a default remark, up to 75 it echoes a typed line, and above that it fills a template
 * from the capture ring, falling back to a remark when the slot or the ring it needs is empty.
 * defaultRemark draws r out of 30 and either gives a fixed text or takes a second pick to recall
 * something stored. Both work on st, where remarkCount and the score carry over from one call to
 * the next.
 */
#include "reply_fixture.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct Split : ReplyFixture {};
struct Remarks : ReplyFixture {};

// s of the closing split: floor(u * 100) + 1.
float split(int s) { return pick(s - 1, 100); }

}  // namespace

// The values of s sit on both edges of each range, so a limit moved by one shows. The leading 4 of
// "4a cat" is the family code, which selects templates with 5 choices.
TEST_F(Split, HalfRemarksAQuarterEchoesAQuarterTemplates) {
  st.memory.userHistory.append("What Is LIFE");
  st.memory.captures.add("4a cat");
  struct Case {
    int s;
    std::initializer_list<float> more;
    const char* reply;
  } cases[] = {
      {1, {pick(1, 30)}, "Oh..I see..."},
      {50, {pick(2, 30)}, "Uh......."},
      {51, {0.99f}, "What Is LIFE"},  // one line typed: always slot 1, as typed
      {75, {0.0f}, "What Is LIFE"},
      {76, {pick(3, 5)}, "I wish I had  a cat..."},
      {100, {pick(4, 5)}, "Haha...I bet you like having  a cat..right?"},
  };
  for (const Case& c : cases) {
    st.turn.reply = kBefore;
    f.random.add({split(c.s)});
    f.random.add(c.more);
    closingSplit(st);
    EXPECT_EQ(st.turn.reply, c.reply) << c.s;
    EXPECT_EQ(f.random.remaining(), 0u) << c.s;
  }
  EXPECT_EQ(st.run.remarkCount, 0);  // two remarks; echoes and templates do not count
  // The remark at s = 1 raises the count to 1; the one at s = 50 makes it two, which resets it to
  // 0 and costs the point.
  EXPECT_EQ(st.profile.score, -1);
}

// The slot is floor(u * count) + 1: pick 2 of 4 lines reads slot 3.
TEST_F(Split, TheEchoPicksAmongAllTypedLines) {
  for (const char* line : {"one", "two", "three", "four"}) st.memory.userHistory.append(line);
  f.random.add({split(60), pick(2, 4)});
  closingSplit(st);
  EXPECT_EQ(st.turn.reply, "three");
}

TEST_F(Split, AnEmptySlotGetsARemarkInsteadOfAnEcho) {
  st.turn.reply = "";
  f.random.add({split(60), pick(5, 30)});
  closingSplit(st);
  EXPECT_EQ(st.turn.reply, "I'm getting tired...");
}

TEST_F(Split, AnEmptyRingGetsARemarkInsteadOfATemplate) {
  f.random.add({split(90), pick(6, 30)});
  closingSplit(st);
  EXPECT_EQ(st.turn.reply, "Yeah...anyways..");
  EXPECT_EQ(st.run.remarkCount, 1);
}

// Slot 16 still holds "1newest", but with the count at 15 the recall reads slot 15, "1old news".
// The count decides, not the latest addition.
TEST_F(Split, TheTemplateRecallUsesTheEntryAtTheCount) {
  for (int i = 1; i < 15; ++i) st.memory.captures.add("1older");
  st.memory.captures.add("1old news");
  st.memory.captures.add("1newest");
  st.memory.captures.setCount(15);  // just folded back from 25
  f.random.add({split(80), pick(5, 6)});
  closingSplit(st);
  EXPECT_EQ(st.turn.reply, "That's odd how your  old news...");
}

TEST_F(Remarks, FixedRemarksAndInsertedValues) {
  f.clock.dateText = "12-25-2026";
  struct Case {
    int r;
    const char* reply;
  } cases[] = {
      {3, "Thats cool.."},
      {7, "So..sam, am I cool bot or what?"},
      {11, "Wish I knew how to respond to that."},
      {15, "Talk to me about some of your problems.."},
      {18, "Tell me a story sam.."},
      {19, "You know what?!....Never mind."},
      {20, "My brain hurts.."},
      {21, "Today is 12-25-2026... just thought i'd let you know.."},
      {22, "Sorry sam..dont know how to respond to that.."},
      {23,
       ", hrm... I dont know how to respond to what your saying.."},  // the re-call's empty line
      {24, "I'm confused.."},
  };
  for (const Case& c : cases) {
    f.random.add({pick(c.r, 30)});
    defaultRemark(st);
    EXPECT_EQ(st.turn.reply, c.reply) << c.r;
  }
  st.turn.inputLine = "blah blah";
  f.random.add({pick(23, 30)});
  defaultRemark(st);
  EXPECT_EQ(st.turn.reply, "blah blah, hrm... I dont know how to respond to what your saying..");
}

// Neither pick has a text, yet the second call completes the pair: the count returns to 0 and a
// point is lost.
TEST_F(Remarks, ZeroAndTwentyFiveKeepTheSlotButCount) {
  f.random.add({pick(0, 30)});
  defaultRemark(st);
  EXPECT_EQ(st.turn.reply, kBefore);
  EXPECT_EQ(st.run.remarkCount, 1);
  f.random.add({pick(25, 30)});
  defaultRemark(st);
  EXPECT_EQ(st.turn.reply, kBefore);
  EXPECT_EQ(st.run.remarkCount, 0);
  EXPECT_EQ(st.profile.score, -1);
}

TEST_F(Remarks, EverySecondRemarkCostsAPointAndTurnsTheMood) {
  for (int i = 0; i < 4; ++i) {
    f.random.add({pick(1, 30)});
    defaultRemark(st);
  }
  EXPECT_EQ(st.profile.score, -2);
  // The score of -2 makes this row choose from its texts for a negative score.
  EXPECT_EQ(say("how is it going", {pick(3, 5)}), "Sucks being me!");
}

// Each recall takes a second pick for the slot, out of the number of entries held; 0.7 with a
// single entry gives slot 1. Capitals come back as they were stored.
TEST_F(Remarks, RecallsReadTheSlotsAsStored) {
  teachSterm("Trigger One", "Reply One");
  teachSterm("trigger two", "reply two");
  st.memory.botHistory.append("bot said");
  st.memory.userHistory.append("User Said");
  st.memory.userHistory.append("user again");
  struct Case {
    int r;
    float slot;
    const char* reply;
  } cases[] = {
      {8, pick(0, 2), "Trigger One"},
      {13, pick(1, 2), "reply two"},
      {14, 0.7f, "bot said"},
      {17, pick(0, 2), "User Said"},
  };
  for (const Case& c : cases) {
    f.random.add({pick(c.r, 30), c.slot});
    defaultRemark(st);
    EXPECT_EQ(st.turn.reply, c.reply) << c.r;
  }
}

TEST_F(Remarks, AnEmptyTableRecallsSlotOne) {
  // With a count of 0 the slot is floor(0.5 * 0) + 1 = 1, and the pick is still taken. Were 0.5
  // left in the queue, the next call would read it as r = 15.
  f.random.add({pick(8, 30), 0.5f});
  defaultRemark(st);
  EXPECT_EQ(st.turn.reply, "");  // a table that never held a pair
  st.memory.sterm.add("forgotten", "");
  st.memory.sterm.clear();  // emptied by a command, text kept
  f.random.add({pick(8, 30), 0.5f});
  defaultRemark(st);
  EXPECT_EQ(st.turn.reply, "forgotten");
}

TEST_F(Remarks, FactRecall) {
  teachFact("the sky", "blue");
  for (int r : {16, 26, 27, 28, 29}) {
    st.turn.reply = kBefore;
    f.random.add({pick(r, 30), 0.0f});
    defaultRemark(st);
    EXPECT_EQ(st.turn.reply, "Did you know the sky is blue?") << r;
  }
  // An empty description does not stop a fact from being told; only an empty subject does.
  teachFact("rain", "");
  f.random.add({pick(16, 30), pick(1, 2)});
  defaultRemark(st);
  EXPECT_EQ(st.turn.reply, "Did you know rain is ?");
}

TEST_F(Remarks, AFactRemarkWithNothingToTellIsPickedAgain) {
  // Empty table: two attempts abandoned, the third stands.
  const int reseeds = f.random.reseeds;
  // An empty fact table is noticed before a slot is picked, so each abandoned attempt takes one
  // pick and is not counted as a remark.
  f.random.add({pick(16, 30), pick(29, 30), pick(3, 30)});
  defaultRemark(st);
  EXPECT_EQ(st.turn.reply, "Thats cool..");
  EXPECT_EQ(st.run.remarkCount, 1);
  EXPECT_EQ(f.random.reseeds - reseeds, 3);

  // An empty subject picked: tried again.
  teachFact("", "nothing");
  teachFact("snow", "cold");
  // Here the slot pick comes first and finds the empty subject in slot 1, so each attempt takes
  // two picks.
  f.random.add({pick(26, 30), pick(0, 2), pick(26, 30), pick(1, 2)});
  defaultRemark(st);
  EXPECT_EQ(st.turn.reply, "Did you know snow is cold?");
  EXPECT_EQ(st.run.remarkCount, 0);
  EXPECT_EQ(st.profile.score, -1);
}
