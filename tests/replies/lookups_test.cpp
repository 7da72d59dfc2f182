#include "reply_fixture.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct Sterm : ReplyFixture {};
struct Facts : ReplyFixture {};

}  // namespace

TEST_F(Sterm, TheLowerPositionAnswersWhenTwoTriggersOccur) {
  teachSterm("cat", "first");
  teachSterm("my cat", "second");
  EXPECT_EQ(say("my cat sleeps"), "first");
  EXPECT_EQ(st.memory.captures.count(), 0);  // answered before the capture
}

TEST_F(Sterm, ATriggerIsASubstringOfTheLine) {
  teachSterm("hi", "found hi");
  EXPECT_EQ(say("this is it"), "found hi");
  EXPECT_EQ(say("THIS"), "found hi");
}

TEST_F(Sterm, ARepliesAreGivenExactlyAsStored) {
  teachSterm("sky", "The Sky Is {Blue}");
  EXPECT_EQ(say("sky"), "The Sky Is {Blue}");
}

TEST_F(Sterm, ATriggerWithoutAWordNeverAnswers) {
  teachSterm("zzz", "never");
  teachSterm("", "always");
  teachSterm("  ", "spaces");
  teachSterm("all", "the word");
  EXPECT_EQ(say("anything at all"), "the word");
  EXPECT_EQ(say("", {pick(0, 100), pick(3, 30)}), "Thats cool..");
}

TEST_F(Sterm, ATriggerPastTheCountIsNotConsulted) {
  teachSterm("one", "counted");
  st.memory.sterm.put(2, "two", "stale");
  EXPECT_EQ(say("two", {pick(0, 100), pick(4, 30)}), "Are you a nerd?");
}

TEST_F(Sterm, ManyTriggersWithSharedLettersStillMatchExactly) {
  for (int i = 0; i < 300; ++i) teachSterm("ab" + std::to_string(i) + "x", "r" + std::to_string(i));
  teachSterm("ba x", "late");
  EXPECT_EQ(say("q ab299x q"), "r299");
  EXPECT_EQ(say("xx ba xx"), "late");
  st.memory.sterm.put(5, "ba", st.memory.sterm.reply(5));  // replaced in place, same count
  EXPECT_EQ(say("xx ba xx"), "r4");
}

TEST_F(Facts, EachSentenceForm) {
  struct Case {
    int r;
    const char* reply;
  } cases[] = {
      {1, "Its been said that cats is fluffy."},
      {6, "I think cats is fluffy."},
      {9, "Uhm....I think cats is...uhm...fluffy."},
      {10, "The rumor is that cats is fluffy, but it's only a rumor."},
      {11, "cats is fluffy."},
      {17, "cats: fluffy."},
      {19, "[cats] = [fluffy]"},
      {20, "I believe cats is fluffy ... yeah.. I'm pretty sure.."},
      {21, "Tovald Brisko told me that cats is fluffy, but he lies too much."},
      {0, kBefore},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    w.teachFact("cats", "fluffy");
    EXPECT_EQ(w.say("Cats", {pick(c.r, 22)}), c.reply) << c.r;
    EXPECT_EQ(w.st.turn.subjectText, "cats");
    EXPECT_EQ(w.st.run.factAnswerCount, 1) << c.r;
  }
}

TEST_F(Facts, OnlyTheWholeLineMatchesTheSubject) {
  teachFact("cats", "fluffy");
  // "cats?" goes on to the "?" rule, "what are cats" to the closing split.
  EXPECT_EQ(say("cats?", {pick(7, 10)}), "I dont know.");
  EXPECT_EQ(say("what are cats", {pick(0, 100), pick(9, 30)}), "Wish I knew.");
  EXPECT_EQ(st.run.factAnswerCount, 0);
}

TEST_F(Facts, TheFirstEqualSubjectAnswers) {
  teachFact("cats", "fluffy");
  teachFact("cats", "loud");
  EXPECT_EQ(say("cats", {pick(2, 22)}), "I heard cats is fluffy.");
}

TEST_F(Facts, EveryThirdAnsweredFactRaisesTheScoreWhateverThePick) {
  teachFact("cats", "fluffy");
  const float scores[] = {0, 0, 1, 1, 1, 2};
  for (int i = 0; i < 6; ++i) {
    say("cats", {pick(i % 2 == 0 ? 0 : 3, 22)});
    EXPECT_EQ(st.profile.score, scores[i]) << "answer " << i + 1;
  }
  EXPECT_EQ(st.run.factAnswerCount, 0);
}

TEST_F(Facts, AnEmptyDescriptionSetsTheSentenceButLetsThePipelineGoOn) {
  teachFact("hello", "");
  teachFact("hello", "greeting");  // never reached: the first equal subject stops the lookup
  // The sentence stands when the "hello" row picks nothing ...
  EXPECT_EQ(say("hello", {pick(2, 22), pick(0, 6)}), "I heard hello is .");
  // ... and is replaced when it picks a text.
  EXPECT_EQ(say("hello", {pick(2, 22), pick(2, 6)}), "Hello.");
  EXPECT_EQ(st.run.factAnswerCount, 0);
}

TEST_F(Facts, AnEmptySubjectMatchesTheEmptyLineOnTheWayToTheSecondPass) {
  teachFact("", "blue");
  // Fact r = 2, then the split: s = 1, remark r = 0 keeps the sentence.
  EXPECT_EQ(say("", {pick(2, 22), pick(0, 100), pick(0, 30)}), "I heard  is blue.");
  EXPECT_EQ(st.run.factAnswerCount, 0);
}
