/*
 * Checks the second keyword table through typed lines. Its rows are tried in order and the first
 * match takes the pick, so the tests pin both the keys and their order. A line must first get past
 * the earlier families, such as captures and the first table, which limits the lines that can be
 * used here. When no row matches, the line goes on to the closing split, visible as a pick out of
 * 100 followed by one out of 30. The last test gives checkEveryRow at least one line for each row.
 */
#include "reply_fixture.h"
#include "row_cases.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct SecondTable : ReplyFixture {};

// n has to be the choice count of the row that answers, because pick turns r and n into a single
// u. For 3 of 4, u lies in [0.75, 1), which a row of 8 choices would read as 6 or 7.
struct Case {
  const char* line;
  int r, n;
  const char* reply;
};

// A new world for each case keeps captures and score from reaching the next one. The score must
// stay at 0, so a row that changes it cannot be tested through here.
void check(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    ReplyWorld w;
    EXPECT_EQ(w.say(c.line, {pick(c.r, c.n)}), c.reply) << c.line << " r = " << c.r;
    EXPECT_EQ(w.st.profile.score, 0) << c.line;
  }
}

}  // namespace

// Keys are found anywhere in the line, even inside a word, so a key that contains another must
// stand above it: "female" before "male", "nothing" before "no", "!!!" before "!". With the rows
// swapped, the shorter key would take the line and the longer one would never be reached.
TEST_F(SecondTable, SubstringsInsideLongerWordsAndRowOrder) {
  check({
      {"yes!!!", 2, 4, "Hey, calm down sam.."},  // "!!!" before "yes"
      {"a hot tamale", 3, 8, "HAHAHA!"},         // "male"
      {"a female", 6, 8, "HAHHAHAHA! Girls are STUPID!!!"},
      {"look at this!", 4, 6, "Cool deal then."},               // "ok" inside "look", before "!"
      {"nothing much", 5, 7, "Nothing? That's cool I guess."},  // before "no"
      {"good morning", 1, 8, "That's good."},
      {"why?", 9, 10, "Beats me."},
      {"wow!", 5, 6, "SHhh.."},
      {"cool", 6, 7, "Awesome."},
      {"what's up", 6, 7, "Uhm....nada..bored..."},
      {"im back", 4, 5, "Where did ya go?"},
      {"dick", 4, 7, "sam..I dont think so.."},
      {"never mind", 4, 5, "The Nevermind album by Nirvana still kicks azz."},
      {"werd", 5, 7, "You spelled werd wrong, is should be word."},
      {"word", 2, 3, "You spelt it right, most people just type werd."},
      {"i love it", 5, 6, "I dont love anyone, I have no feelings, i'm not human like you."},
      {"what's your name?", 2, 4, "My name is rex."},
      {"your name?", 3, 4, "rex is what people call me."},
  });
}

// r = 4 and r = 9 carry the same text, so two of the ten picks give it; r = 8 shows that the text
// between them is a different one.
TEST_F(SecondTable, WhyIsBoundTwiceInTheYesRow) {
  check({{"yeah", 4, 10, "Why?"},
         {"yup", 9, 10, "Why?"},
         {"alright", 8, 10, "That's what I was thinking.."}});
}

// The two words may stand in either order. Without "not" the line falls to the "good" row, seen by
// its 8 choices instead of 6.
TEST_F(SecondTable, NotAndGoodAnywhereInTheLine) {
  check({
      {"not very good", 4, 6, "I'm sorry to hear that..please..tell me why."},
      {"good? not at all", 1, 6, "Hrm...why not?"},
      {"pretty good", 3, 8, "Good..good..that's good..yeah...good."},
  });
}

// Only the character after the first "no" is looked at. In "i cannot" it is "t", so the row
// answers. In "i know, no way" it is the "w" of "know", and the separate "no" later on is not
// considered, so the closing split takes over with s = 1, a default remark.
TEST_F(SecondTable, NoUnlessItsFirstOccurrenceIsFollowedByW) {
  check({
      {"no", 7, 9, "Porque no?"},
      {"nope", 2, 9, "Why not?"},
      {"i cannot", 8, 9, "That sucks...why not?"},
  });
  // The first "no" is that of "know": the row does not match, nor does any later one.
  EXPECT_EQ(say("i know, no way", {pick(0, 100), pick(9, 30)}), "Wish I knew.");
  EXPECT_EQ(say("now", {pick(0, 100), pick(10, 30)}), "I have no clue.");
}

// The key includes a space on both sides, so "hi" at the start or end of the line misses it and
// ends in a remark. r = 7 matches the row but has no text, which keeps the slot.
TEST_F(SecondTable, HiBetweenSpacesOnly) {
  check({
      {"oh hi there", 3, 10, "Hi...sam.."},
      {"oh hi there", 7, 10, kBefore},
      {"oh hi there", 9, 10, "Hi!!!!!"},
  });
  EXPECT_EQ(say("hi there", {pick(0, 100), pick(11, 30)}), "Wish I knew how to respond to that.");
  EXPECT_EQ(say("oh hi", {pick(0, 100), pick(12, 30)}), "Wish I was human.");
}

// One row holds two sets of texts and the score selects the set: r = 4 gives a different answer at
// -0.5 than at 1. Fractions count, so -0.5 is already negative. r = 0 is unbound in the set for a
// positive score.
TEST_F(SecondTable, ItGoinAnswersByTheSignOfTheScore) {
  struct ScoreCase {
    float score;
    int r;
    const char* reply;
  } cases[] = {
      {-3, 2, "Ive had better days."},
      {-0.5f, 4, "Shut up.  I dont feel like talking."},
      {2, 2, "Pretty damn good, how about yourself?"},
      {1, 4, "Hehe, it's going good.  How about u?"},
      {5, 0, kBefore},
  };
  for (const ScoreCase& c : cases) {
    ReplyWorld w;
    w.st.profile.score = c.score;
    EXPECT_EQ(w.say("how is it going", {pick(c.r, 5)}), c.reply) << c.score;
  }
  // At exactly 0 nothing is picked and the slot keeps its text.
  EXPECT_EQ(say("how is it going"), kBefore);
}

// The 3 is the age in the fixture's profile, and r = 4 adds one to it for "i'll turn 4". The
// printed line is gone by the time the call returns, so it is read from the screen kept during the
// wait.
TEST_F(SecondTable, TheAgeRulePrintsItsLineAndWaits) {
  struct AgeCase {
    int r;
    const char* line;
    int waitMs;
    const char* reply;
  } cases[] = {
      {1, "<rex> I am 3 year(s) old.", 3000, "How old are you?"},
      {2, "<rex> My status file says i'm 3 .", 3000, "Cool huh.."},
      {3, "<rex> I'm pretty sure i'm 3  year(s) old, but I get confused when it Comes to numbers.",
       4000, "Yup.."},
      {4, "<rex> 3 ... i'll turn 4  soon...", 3000, "How old are you going to be?"},
      {5, "<rex> I have been alive for 3 year(s).", 3000, "Wish I was older.."},
  };
  for (const AgeCase& c : cases) {
    ReplyWorld w;
    w.f.terminal.keepScreens = true;
    EXPECT_EQ(w.say("how old are you", {pick(c.r, 6)}), c.reply) << c.r;
    // Stops the test before screens[0] is read if no screen was kept.
    ASSERT_EQ(w.f.terminal.screens.size(), 1u);
    const platform::CellGrid& g = w.f.terminal.screens[0];
    std::string shown = g.rowText(11);
    // The line for r = 3 is longer than 80 columns and breaks inside "numbers.", so the rows are
    // joined without a separator and trimmed only afterwards.
    if (std::string(c.line).size() > 80) shown += g.rowText(12);
    shown = trimmed(shown);
    EXPECT_EQ(shown, c.line) << c.r;
    EXPECT_EQ(g.at(11, 0).fg, 14);
    EXPECT_EQ(w.row(11), "");
    // The fake clock starts at 0 and moves on by the length of the wait, so the test itself does
    // not sleep.
    EXPECT_EQ(w.f.clock.monotonic, c.waitMs) << c.r;
  }
}

TEST_F(SecondTable, TheAgeRuleAtZeroOnlySetsTheColour) {
  EXPECT_EQ(say("what is your age?", {pick(0, 6)}), kBefore);
  EXPECT_EQ(f.screen().foreground(), 14);
  EXPECT_EQ(row(12), "");
  EXPECT_EQ(f.clock.monotonic, 0);
}

TEST_F(SecondTable, AKeyEndsTheAgeWaitEarly) {
  // The key is already queued when the wait begins, so no time passes. It must stay in the queue,
  // or the user would lose the first character typed next.
  f.terminal.press('k');
  EXPECT_EQ(say("your age?", {pick(1, 6)}), "How old are you?");
  EXPECT_EQ(f.clock.monotonic, 0);
  EXPECT_EQ(f.terminal.keys, std::deque<int>{'k'});  // for the next read
}

// One line for each row, with the top pick of its range, so that a moved row,
// a changed choice count or a changed text shows. The last rows also pin the
// order of the catch-alls: "?" before "!" before "cool".
TEST(SecondTableRows, EveryRowIsReachedAtTheTopOfItsRange) {
  // clang-format off
  constexpr RowCase cases[] = {
      {1, "yes!!!", 3, 4, "DONT SCREAM!!!!!!!!!!!!!!!!!!"},
      // Every line with this key holds " i ", which the first table answers.
      {2, "what should i do", 5, 6, "Hrm..think about this for a sec, look at all the options..", 0, 0, true},
      {3, "im back", 4, 5, "Where did ya go?"},
      {4, "ok", 5, 6, ":)"},
      {5, "whats up", 6, 7, "Uhm....nada..bored..."},
      {6, "hrm", 5, 6, "Dont think too hard."},
      {7, "guess what", 5, 6, "I dont know, tell me.."},
      {8, "hello", 5, 6, "Wassup dood."},
      {9, "female", 7, 8, "Hrm..thought so.."},
      {10, "male", 7, 8, "That sucks."},
      {11, "hold on", 4, 5, "I'm not going anywhere. :)"},
      {12, "puss", 7, 8, "Yet another lame human to talk to.."},
      {13, "penis", 6, 7, "Hrm...dumb human."},
      {14, "aight", 9, 10, "Why?"},
      {15, "nevermind", 4, 5, "The Nevermind album by Nirvana still kicks azz."},
      {16, "how is it going", 4, 5, "Shut up.  I dont feel like talking.", 0, -1},
      {16, "how is it going", 4, 5, "Hehe, it's going good.  How about u?", 0, 1},
      {17, "dawg", 5, 6, "I think dawg is spelled like this, dog."},
      {18, "homie", 4, 5, "Homie?!"},
      {19, "chillin", 5, 6, "Chillin? Cool."},
      {20, "tight", 4, 5, "Tyte? Tight?"},
      {21, "werd", 6, 7, "Word, not werd.."},
      {22, "word", 2, 3, "You spelt it right, most people just type werd."},
      {23, "i hate it", 4, 5, "To much hating going in this world.."},
      {24, "anyways", 4, 5, "Hrm..."},
      {25, "i went home", 5, 6, "Neato.."},
      {26, "gay", 4, 5, "Gay..that's a funny word.."},
      {27, "your name?", 3, 4, "rex is what people call me."},  // the "?" cancels the capture
      {28, "shutup", 7, 8, "Ok..i'll be quiet now."},
      {29, "i love it", 5, 6, "I dont love anyone, I have no feelings, i'm not human like you."},
      // "are you" would capture the words after it; "my" decides first and
      // captures nothing.
      {30, "what are you doing tonight my", 5, 6, "The usuall...nothing."},
      {31, "how old are you", 5, 6, "Wish I was older.."},
      {32, "good? not", 5, 6, "Must suck to be you."},
      {33, "good morning", 7, 8, "I bet it's good."},
      {34, "vagina", 4, 5, "Ahh...vagina...hrm.."},
      {35, "nothing much", 6, 7, "Sweet..."},
      {36, "nope", 8, 9, "That sucks...why not?"},
      {37, "you", 5, 6, "Maybe..."},
      {38, "oh hi there", 9, 10, "Hi!!!!!"},
      {39, "why?", 9, 10, "Beats me."},
      {39, "really?!", 9, 10, "Beats me."},
      {39, "cool?", 9, 10, "Beats me."},
      {40, "wow!", 5, 6, "SHhh.."},
      {40, "cool!", 5, 6, "SHhh.."},
      {41, "cool", 6, 7, "Awesome."},
  };
  // clang-format on
  checkEveryRow(secondTable(), cases);
}
