// A whole conversation through the engine, turn by turn, as the turn loop
// drives it: each typed line is stored in UserHistory before the engine is
// called, and the capture flag and the line are cleared after every turn.
#include "reply_fixture.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct Exchange {
  const char* line;  // empty: the turn loop's re-call, not a typed line
  std::initializer_list<float> picks;
  const char* reply;
  float score;  // after the exchange
};

struct Transcript : ReplyFixture {
  void play(std::initializer_list<Exchange> exchanges) {
    int turn = 0;
    for (const Exchange& e : exchanges) {
      ++turn;
      if (*e.line) st.memory.userHistory.append(e.line);
      f.random.add(e.picks);
      st.turn.inputLine = e.line;
      EXPECT_FALSE(answerLine(st)) << "turn " << turn << ": " << e.line;
      EXPECT_EQ(st.turn.reply, e.reply) << "turn " << turn << ": " << e.line;
      EXPECT_EQ(st.profile.score, e.score) << "turn " << turn << ": " << e.line;
      EXPECT_EQ(f.random.remaining(), 0u) << "turn " << turn << ": " << e.line;
      st.turn.captureJustMade = false;
      st.turn.inputLine.clear();
    }
  }
};

}  // namespace

TEST_F(Transcript, AConversationWithEveryKindOfAnswer) {
  teachSterm("pizza", "I love pizza too!");
  teachFact("the moon", "made of cheese");
  f.clock.dateText = "07-04-2026";

  play({
      {"Hello there", {pick(1, 6)}, "Why, hello, how are you?", 0},
      {"i'm good, how are you?", {pick(1, 6)}, "But...why are you  good, how are you??", 0},
      {"I like PIZZA", {}, "I love pizza too!", 0},
      {"the moon", {pick(12, 22)}, "My master said the moon is made of cheese.", 0},
      {"thanks", {pick(9, 10)}, "Yeah, your welcome.", 0},
      {"well done", {pick(3, 7)}, "I was made to be good.", 20},
      {"how is it going", {pick(2, 5)}, "Pretty damn good, how about yourself?", 20},
      {"blah", {pick(59, 100), pick(2, 8)}, "I like PIZZA", 20},
      {"", {pick(89, 100), pick(5, 6)}, "Why are you  good, how are you??", 20},
      {"the moon", {pick(0, 22)}, "Why are you  good, how are you??", 20},
      {"the moon", {pick(17, 22)}, "the moon: made of cheese.", 21},
      {"My cat is fat", {pick(4, 6)}, "Your  cat is fat?...Sometimes you scare me sam.", 21},
      {"zzz", {pick(9, 100), pick(7, 30)}, "So..sam, am I cool bot or what?", 21},
      {"qqq", {pick(19, 100), pick(16, 30), 0.0f}, "Did you know the moon is made of cheese?", 20},
      {"",
       {pick(30, 100), pick(21, 30)},
       "Today is 07-04-2026... just thought i'd let you know..",
       20},
      {"REX", {pick(2, 11)}, "Yes sir?", 20},
      {"not good", {pick(5, 6)}, "Must suck to be you.", 20},
      {"bad bot", {pick(2, 7)}, "AHh man..i'm sorry sam..", 10},
      {"hi", {pick(3, 5)}, "Uh...what's up?", 10},
  });
  EXPECT_EQ(st.memory.captures.count(), 2);
  EXPECT_EQ(st.memory.captures.entry(2), "1cat is fat");
  EXPECT_EQ(st.run.factAnswerCount, 0);
  EXPECT_EQ(st.run.remarkCount, 1);
  EXPECT_EQ(st.memory.userHistory.count(), 17);

  f.random.add({0.0f});  // the farewell keeps the reply shown
  st.memory.userHistory.append("Bye");
  st.turn.inputLine = "Bye";
  EXPECT_EQ(answerLine(st), 0);
  EXPECT_EQ(f.files.files["botsetup"], "\"rex\",3,\"Ann\",30,0,10\r\n");
}
