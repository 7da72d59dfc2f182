#include "reply_fixture.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct Sterm : ReplyFixture {};
struct Facts : ReplyFixture {};

// Short texts over a few letters, so that many share their byte pairs.
struct Texts {
  unsigned state = 12345;
  std::string next(int shortest, int longest) {
    static constexpr char kLetters[] = "abe ";
    std::string s;
    for (int n = shortest + draw(longest - shortest + 1); n > 0; --n) s += kLetters[draw(4)];
    return s;
  }
  int draw(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>(state >> 16) % n;
  }
};

// The reply of the first stored trigger that holds a word and occurs in the
// line, searched for plainly, or "" when none does.
std::string firstOccurring(const StermTable& t, const std::string& line) {
  for (int i = 1; i <= t.count(); ++i) {
    const std::string& trigger = t.trigger(i);
    if (!line.empty() && StermTable::holdsWord(trigger) && line.find(trigger) != std::string::npos)
      return t.reply(i);
  }
  return "";
}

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

TEST_F(Sterm, ManyAlikeTriggersAnswerAsAPlainSearchWouldAfterEveryChange) {
  Texts texts;
  for (int i = 1; i <= 400; ++i) teachSterm(texts.next(2, 6), "r" + std::to_string(i));
  // Returns how many lines a trigger answered.
  auto lookUpLines = [&](const char* after) {
    int answered = 0;
    for (int k = 0; k < 300; ++k) {
      st.turn.inputLine = texts.next(0, 10);
      st.turn.reply.clear();
      const std::string expected = firstOccurring(st.memory.sterm, st.turn.inputLine);
      EXPECT_EQ(lookupSterm(st), !expected.empty()) << after << ": \"" << st.turn.inputLine << '"';
      EXPECT_EQ(st.turn.reply, expected) << after << ": \"" << st.turn.inputLine << '"';
      answered += !expected.empty();
    }
    return answered;
  };
  // Each stage meets lines that some trigger answers and lines that none does.
  auto mixed = [](int answered) { return answered > 30 && answered < 290; };
  EXPECT_PRED1(mixed, lookUpLines("added"));
  // Removals move later triggers down; a slot filled in place takes a new one.
  for (int i = 1; i <= 40; ++i) st.memory.sterm.remove(i * 3);
  EXPECT_PRED1(mixed, lookUpLines("removed"));
  for (int i = 1; i <= 360; i += 7)
    st.memory.sterm.put(i, texts.next(1, 4) + "e", "put" + std::to_string(i));
  st.memory.sterm.put(2, "  ", "blank");
  EXPECT_PRED1(mixed, lookUpLines("put"));
  // A count raised again uncovers the slots the removals left behind.
  while (st.memory.sterm.count() > 0) st.memory.sterm.remove(1);
  st.memory.sterm.setCount(5);
  lookUpLines("uncovered");
}

TEST_F(Facts, ASubjectAnswersFromWhereverItNowStands) {
  for (int i = 1; i <= 50; ++i) teachFact("subject " + std::to_string(i), "d" + std::to_string(i));
  st.memory.learn.remove(10);  // "subject 11" moves to slot 10
  st.memory.learn.put(20, "dogs", "loyal");
  EXPECT_EQ(say("subject 11", {pick(11, 22)}), "subject 11 is d11.");
  EXPECT_EQ(say("dogs", {pick(11, 22)}), "dogs is loyal.");
  EXPECT_EQ(say("subject 10", {pick(0, 100), pick(9, 30)}), "Wish I knew.");
  EXPECT_EQ(say("subject 21", {pick(0, 100), pick(9, 30)}), "Wish I knew.");  // now "dogs"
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
