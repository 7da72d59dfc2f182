#include "reply_fixture.h"
#include "row_cases.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct FirstTable : ReplyFixture {};

struct Case {
  const char* line;
  int r, n;
  const char* reply;
  float score = 0;  // the change
};

void check(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    ReplyWorld w;
    w.st.profile.masterName = "ann";
    EXPECT_EQ(w.say(c.line, {pick(c.r, c.n)}), c.reply) << c.line << " r = " << c.r;
    EXPECT_EQ(w.st.profile.score, c.score) << c.line << " r = " << c.r;
  }
}

}  // namespace

TEST_F(FirstTable, TheBotsNameAloneOrWithAQuestionMark) {
  check({
      {"Rex", 1, 11, "What?"},
      {"REX?", 3, 11, "What do you want sam?"},
      {"rex", 4, 11, kBefore},
      {"rex", 0, 11, kBefore},
      {"rex!", 2, 6, "Calm Down!"},  // not the name: the "!" rule
  });
}

TEST_F(FirstTable, TheMastersNameAsStored) {
  check({{"ann", 2, 6, "That's my masters name."}});
  // Stored with a capital, it never equals a lower-cased line.
  EXPECT_EQ(say("ann", {pick(0, 100), pick(2, 30)}), "Uh.......");
}

TEST_F(FirstTable, RowOrderDecidesBetweenOverlappingKeys) {
  check({
      {"hehe", 1, 10, "Hehe.."},  // "heh" before "haha"
      {"hahaha", 2, 10, "HAHAHAHA!", 1},
      {"asshole", 4, 41, "No need for that here.", -1},  // before "ass"
      {"a glass of water", 2, 5, "Your dumb."},
      {"wassup", 12, 13, "Not much.", 1},
      {"super", 5, 13, "Wassup..", 1},
      {"what up dude", 5, 10, "Wassup..sam.."},  // before "sup"
      {"they left", 3, 5, "Hey..", 1},
      {"thank you", 1, 10, "No prob Bob."},
      {"thanks", 7, 10, " :)"},
  });
}

TEST_F(FirstTable, KeysWithSpacesNeedTheirSpacesInTheLine) {
  check({
      {"is it ok with you", 3, 10, "Ok then."},
      {"it is okay", 2, 6, "Cool."},  // neither " ok " nor " okay ": the second table's "ok"
      {"ok", 1, 6, "Ok..."},
      {"i am so bored", 4, 6, "So..what now?"},
      {"i am so bored", 5, 6, kBefore},  // r = 5 has no text
      {"then i left", 12, 13, "Oh, I see..., that's pretty cool sam."},
      {"what should i do", 11, 13, "Go on..tell me more.."},  // " i " before the second table
  });
  // Alone, or without the space before it, the key is not there: the
  // closing split answers.
  EXPECT_EQ(say("so", {pick(0, 100), pick(2, 30)}), "Uh.......");
  EXPECT_EQ(say("i left", {pick(0, 100), pick(3, 30)}), "Thats cool..");
}

TEST_F(FirstTable, ScoreChangesWhateverIsPicked) {
  check({
      {"well done", 0, 7, kBefore, 20},
      {"good job", 1, 7, "Thanks sam!", 20},
      {"bad bot", 0, 7, kBefore, -10},
      {"dumb bot", 6, 7, "rex <>  Bad. rex = Good.", -10},
      {"that was up too", 2, 4, "Same `o same `o.", 1},
      {"how has your day been?", 0, 4, kBefore, 1},
      {":)", 7, 10, ":(", 1},
      {":(", 9, 10, "Error Processing `(Frown Face)`: Loop(a$ +_error$) = Array(x, y)", -1},
      {"how are you", 9, 10, "The question is, how are you sam?", 1},
      {"hows life", 0, 10, kBefore, 1},
      {"hey", 4, 5, "Hey, hows it going?", 1},
  });
}

TEST_F(FirstTable, TheWelcomeBonusAndTheLaterRowsTexts) {
  check({
      {"pimp", 4, 8, "Yeah.......you wish..", 1},  // r = 4 is bound twice: the later text
      {"pimp", 7, 8, "Are you a pimp sam?", 1},
      {"you whore", 17, 41, kBefore, -1},
      {"you slut", 16, 41, "Fuck you sam!", -1},
      {"why not", 5, 6, "Because my name is rex.."},
      {"why not", 3, 6, "Just cause.'"},
      {"uh.. what", 2, 3, "uh.....uh.."},
      {"sex", 13, 14, "You said sex.. :)"},
      {"not much", 4, 7, "So, what did you do all day sam?"},
      {"tyte", 1, 4, "Tyte? I think the correct spelling for that would be `tight`."},
      {"same here", 3, 5, "Same `o Same `o..."},
      {"i like music", 5, 8, "My favortie kind of music is NO MUSIC!"},
      {"a fart", 6, 7, "I farted once....I think.."},
      {"the weekend", 4, 5, "I didn't do nothing this weekend."},
      {"what do we want to talk about", 6, 7, "We can talk about your dumb name, sam..."},
      {"school", 4, 5, "School, s-c-h-o-o-l, school."},
      {"sweet", 3, 5, "What's sweet?"},
      {"duh", 3, 5, "Dont be a smart ass."},
      {"hi", 1, 5, "Hi sam."},
      {"hi", 4, 5, "Uhm.....hi sam.."},
  });
}

TEST_F(FirstTable, ProfanityAtSixLosesItsTemperAndEndsTheProgram) {
  f.random.add({pick(6, 41), 0.0f /* farewell */});
  f.terminal.keepScreens = true;
  st.turn.inputLine = "you bitch";
  EXPECT_EQ(answerLine(st), 0);
  // The screen of its 2-second wait, before shutDown clears it.
  ASSERT_FALSE(f.terminal.screens.empty());
  const platform::CellGrid& angry = f.terminal.screens.front();
  EXPECT_EQ(angry.rowText(9).substr(0, 12), "Processing..");
  EXPECT_EQ(angry.rowText(11).substr(0, 34), "Ok damnit, that pissed me off!!!!!");
  EXPECT_EQ(angry.at(11, 0).fg, 15);
  const std::vector<std::pair<double, double>> tones{{800, 1}, {900, 1}, {100, 1}, {150, 5}};
  EXPECT_EQ(f.speaker.tones, tones);
  EXPECT_EQ(f.clock.monotonic, 4000);  // its own 2 s wait, then shutDown's
  EXPECT_EQ(st.profile.score, -1);
  EXPECT_EQ(f.files.files["botsetup"], "\"rex\",3,\"Ann\",30,0,-1\r\n");
}

// The key stays for the next read: here it ends shutDown's wait too.
TEST_F(FirstTable, AKeyPressEndsTheAngryWaitEarly) {
  f.terminal.press('x');
  f.random.add({pick(6, 41), 0.0f});
  st.turn.inputLine = "fuck";
  EXPECT_EQ(answerLine(st), 0);
  EXPECT_EQ(f.clock.monotonic, 0);
  EXPECT_EQ(f.terminal.keys, std::deque<int>{'x'});
}

// One line for each row, with the top pick of its range, so that a moved row,
// a changed choice count or a changed text shows.
TEST(FirstTableRows, EveryRowIsReachedAtTheTopOfItsRange) {
  constexpr RowCase cases[] = {
      {1, "rex?", 3, 11, "What do you want sam?"},  // 4 to 10 have no text
      {2, "see you later", 0, 0, nullptr},
      {3, "ann", 5, 6, "My masters name, an awesome name indeed."},
      {4, "uh.. what", 2, 3, "uh.....uh.."},
      {5, "what have you been up too", 3, 4, "Uh..ya know, the usuall..", 1},
      {6, "not much", 6, 7, "Cool, same here.."},
      {7, "tyte", 3, 4, "Haha...you said tyte.."},
      {8, "sorry", 4, 5, "It's ok sam.."},
      {9, "school", 4, 5, "School, s-c-h-o-o-l, school."},
      {10, "sex", 13, 14, "You said sex.. :)"},
      {11, "heh", 9, 10, "Cool..you laughed."},
      {12, "haha", 9, 10, "Laughing is so much fun.", 1},
      {13, "sweet", 4, 5, "Sweet..oh really?"},
      {14, "duh", 4, 5, "Duh, I knew that."},
      {15, "thanks", 9, 10, "Yeah, your welcome."},
      {16, "what up", 9, 10, "Chillin, and you?"},
      {17, "sup", 12, 13, "Not much.", 1},
      {18, "it is okay with me", 9, 10, "Good. Good."},
      {19, "same here", 4, 5, "Hrm..that's cool I guess."},
      {20, ":)", 9, 10, "Please, dont smile.", 1},
      {21, ":(", 9, 10, "Error Processing `(Frown Face)`: Loop(a$ +_error$) = Array(x, y)", -1},
      {22, "why not", 5, 6, "Because my name is rex.."},
      // "did you" would capture the words after it; "my" decides first and
      // captures nothing, so the line goes on.
      {23, "what did you do today my", 7, 8, "Read."},
      {24, "i am so bored", 4, 6, "So..what now?"},  // 5 has no text, 6 is out of range
      {25, "how have you been", 9, 10, "The question is, how are you sam?", 1},
      {26, "you bitch", 40, 41, "Hrm....I hate you.", -1},
      {27, "a glass of water", 4, 5, "Butt. Not ass."},
      {28, "then i left", 12, 13, "Oh, I see..., that's pretty cool sam."},
      {29, "pimp", 7, 8, "Are you a pimp sam?", 1},
      {30, "hey", 4, 5, "Hey, hows it going?", 1},
      {31, "what do we want to talk about", 6, 7, "We can talk about your dumb name, sam..."},
      {32, "weekend", 4, 5, "I didn't do nothing this weekend."},
      {33, "well done", 6, 7, ":)", 20},
      {34, "dumb bot", 6, 7, "rex <>  Bad. rex = Good.", -10},
      {35, "a fart", 6, 7, "I farted once....I think.."},
      {36, "music", 7, 8, "What kind of music do you listen too?"},
      {37, "hi", 4, 5, "Uhm.....hi sam.."},
  };
  checkEveryRow(firstTable(), cases);
}

TEST(FirstTableRows, EveryOpeningRowIsReached) {
  constexpr RowCase cases[] = {
      {1, "peace", 0, 0, nullptr},
      {2, "you are welcome", 5, 6, "Your so polite sam.", 1},  // before the capture of "you are"
  };
  checkEveryRow(openingRules(), cases);
}
