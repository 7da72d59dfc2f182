/*
 * Feeds typed lines to the engine and checks which family answers, what lands in the reply slot
 * and when the chat ends. A case queues its picks, sets st.turn.inputLine and calls answerLine or
 * replyToLine; say() does all three and also fails when picks are left over. That count matters,
 * since a family that ran out of turn could take a different number. pickChoice, pickReply and
 * wellFormed are tested first, as the expected replies rest on them.
 */
#include "replies/reply_engine.h"
#include "reply_fixture.h"
#include "state/reply_choice.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct Pipeline : ReplyFixture {};

// The farewell of shutDown takes one pick; r = 0 keeps the reply shown.
constexpr float kFarewell = 0.0f;

}  // namespace

// With n = 6, u = 0.1666 gives 0.9996 and so 0, while 0.1667 gives 1.0002 and so 1. 0.99999994f is
// the largest float below 1; its product must not round up to n, or the pick would leave the range
// 0..n-1.
TEST(PickChoice, IsTheFloorOfUTimesN) {
  struct Case {
    float u;
    int n, r;
  } cases[] = {{0.0f, 6, 0},          {0.1666f, 6, 0},        {0.1667f, 6, 1},    {0.5f, 10, 5},
               {0.99999994f, 41, 40}, {0.99999994f, 100, 99}, {0.99999994f, 3, 2}};
  for (const Case& c : cases) {
    ReplyWorld w;
    w.f.random.add({c.u});
    EXPECT_EQ(pickChoice(w.st, c.n), c.r) << c.u << " of " << c.n;
  }
}

TEST(PickReply, RendersTheLaterTextBoundToThePickAndLeavesAnUnboundPickAlone) {
  // clang-format off
  constexpr ChoiceTable<4> table{4, {
      {1, "first"},
      {1, "Added {subject} for {user}, {bot}."},
      {3, "Thank you {user}."},
  }};
  // clang-format on
  static_assert(wellFormed(table));
  // r = 1 is bound twice and the later text wins. 2 is below n = 4 but has no text, and neither
  // has 0, so both keep the slot.
  struct Case {
    int r;
    const char* reply;
  } cases[] = {{1, "Added cats for Ann, rex."}, {3, "Thank you Ann."}, {2, "kept"}, {0, "kept"}};
  for (const Case& c : cases) {
    ReplyWorld w;
    w.st.run.userName = "Ann";
    w.st.profile.botName = "rex";
    w.st.turn.subjectText = "cats";
    w.st.turn.reply = "kept";
    w.f.random.add({pick(c.r, table.n)});
    pickReply(w.st, table);
    EXPECT_EQ(w.st.turn.reply, c.reply) << "r = " << c.r;
  }
}

TEST(ChoiceTable, IsRefusedWithAnUnknownValueOrAPickItCannotGive) {
  // In turn: {name} is no value a text may insert, n = 0 leaves nothing to pick, and -1 and 2 lie
  // outside 0..1.
  static_assert(!wellFormed(ChoiceTable<2>{2, {{1, "Hi {name}."}}}));
  static_assert(!wellFormed(ChoiceTable<2>{0, {{0, "Hi."}}}));
  static_assert(!wellFormed(ChoiceTable<2>{2, {{-1, "Hi."}}}));
  static_assert(!wellFormed(ChoiceTable<2>{2, {{2, "Hi."}}}));
  static_assert(wellFormed(ChoiceTable<2>{2, {{1, "Hi {user}."}}}));
}

TEST_F(Pipeline, ShowsTheStatusLineAndLowerCasesTheLineAndTheBotsName) {
  say("HELLO There", {pick(2, 6)});
  EXPECT_EQ(st.turn.reply, "Hello.");
  EXPECT_EQ(row(10), "Processing..");
  EXPECT_EQ(f.screen().cell(10, 1).fg, 15);
  EXPECT_EQ(st.turn.inputLine, "hello there");
  EXPECT_EQ(st.profile.botName, "rex");
  EXPECT_EQ(st.profile.masterName, "Ann");
}

TEST_F(Pipeline, ExitWordsAloneEndTheProgramWhateverTheirCase) {
  for (const char* line : {"Bye", "EXIT", "Peace", "later"}) {
    ReplyWorld w;
    w.f.random.add({kFarewell});
    w.st.turn.inputLine = line;
    EXPECT_EQ(answerLine(w.st), 0) << line;
  }
}

// The engine says what must follow and does none of it itself: no command
// runs, the process goes on and nothing of the end is picked or written.
TEST(PipelineOutcome, CommandsAndTheEndAreLeftToTheCaller) {
  // "/exit" holds an exit word yet comes back as runCommand, so the slash decides first. The same
  // insult ends the chat at r = 6 of 41 but is answered at r = 5: the outcome can hang on the
  // pick.
  struct Case {
    const char* line;
    std::initializer_list<float> picks;
    TurnOutcome outcome;
    const char* reply;
  } cases[] = {
      {"/HELP", {}, TurnOutcome::runCommand, kBefore},
      {"/exit", {}, TurnOutcome::runCommand, kBefore},
      {"bye", {}, TurnOutcome::endChat, kBefore},
      {"see you later man", {}, TurnOutcome::endChat, kBefore},
      {"you bitch", {pick(6, 41)}, TurnOutcome::endChat, kBefore},
      {"you bitch", {pick(5, 41)}, TurnOutcome::answered, "Dont piss me off."},
      {"hello", {pick(2, 6)}, TurnOutcome::answered, "Hello."},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    w.f.random.add(c.picks);
    w.st.turn.inputLine = c.line;
    EXPECT_EQ(replyToLine(w.st), c.outcome) << c.line;
    EXPECT_EQ(w.f.random.remaining(), 0u) << c.line;
    EXPECT_EQ(w.st.turn.reply, c.reply) << c.line;
    EXPECT_TRUE(w.f.runner.started.empty()) << c.line;
    EXPECT_TRUE(w.f.files.files.empty()) << c.line;
  }
}

TEST_F(Pipeline, FarewellWordsInsideALineEndTheProgramUnlessAnEarlierFamilyAnswers) {
  // "goodbye" ends the chat here because this world was taught nothing; further down the taught
  // trigger "good" is found inside it and answers first.
  for (const char* line : {"bye bye", "goodbye", "thanks, bye", "see you later man", "peace out"}) {
    ReplyWorld w;
    w.f.random.add({kFarewell});
    w.st.turn.inputLine = line;
    EXPECT_EQ(answerLine(w.st), 0) << line;
  }
  // A capture answers first: "my" takes the line.
  say("my bye", {pick(5, 6)});
  EXPECT_EQ(st.turn.reply, "That's odd how your  bye...");
  // So does a short-term pair.
  teachSterm("good", "taught");
  EXPECT_EQ(say("goodbye"), "taught");
}

TEST_F(Pipeline, WelcomeAnswersBeforeAnythingTaught) {
  teachSterm("back", "taught reply");
  teachFact("welcome back", "a fact");
  struct Case {
    int r;
    const char* reply;
    float score;
  } cases[] = {{1, ":)", 3},
               {2, "Heh. :)", 1},
               {3, "No....your welcome.", 1},
               {5, "Your so polite sam.", 1},
               {0, kBefore, 1}};
  for (const Case& c : cases) {
    // Both are reset so that a kept slot shows as kBefore and the score is this case's change
    // alone: 3 at r = 1, otherwise 1, even when r = 0 has no text.
    st.turn.reply = kBefore;
    st.profile.score = 0;
    EXPECT_EQ(say("Welcome back", {pick(c.r, 6)}), c.reply) << c.r;
    EXPECT_EQ(st.profile.score, c.score) << c.r;
  }
}

TEST_F(Pipeline, ALineStartingWithASlashGoesToTheCommandsLowerCased) {
  // An unknown command gets the commands' own reply, not the "what up" row.
  say("/WHAT UP", {pick(2, 10)});
  EXPECT_EQ(st.turn.inputLine, "/what up");
  EXPECT_EQ(st.turn.reply, "Unknown Command.");
}

// The slash counts only as the first character; the leading space is not stripped before that
// test.
TEST_F(Pipeline, ASpaceBeforeTheSlashMakesAnOrdinaryLine) {
  EXPECT_EQ(say(" /what up", {pick(4, 10)}), "Nothing really, chillin.");
}

TEST_F(Pipeline, AMatchedRuleWithNoTextLeavesTheSlotAndEndsTheCall) {
  // r = 0 of "hello": no later family runs, so no further pick is taken.
  EXPECT_EQ(say("hello there", {pick(0, 6)}), kBefore);
  EXPECT_EQ(st.memory.captures.count(), 0);
}

// An empty trigger occurs in whatever is typed, so the taught reply would win if an empty line
// were looked up. Instead two picks are taken, one of 100 for the split and one of 30 for the
// remark.
TEST_F(Pipeline, AnEmptyLinePassesThroughToTheClosingSplit) {
  teachSterm("", "answers every non-empty line");
  // s = 1: a default remark, r = 1.
  EXPECT_EQ(say("", {pick(0, 100), pick(1, 30)}), "Oh..I see...");
  EXPECT_EQ(st.memory.captures.count(), 0);
  EXPECT_EQ(st.run.remarkCount, 1);
}

TEST_F(Pipeline, TheGeneratorIsReseededAtEveryProcedure) {
  // replyToLine, replySecondPass, the split and the remark.
  say("", {pick(0, 100), pick(1, 30)});
  // Reseeding leaves the scripted queue alone: the two picks are still taken in order.
  EXPECT_EQ(f.random.reseeds, 4);
}
