// /learn, /showlearn, /forgetlearn, /eraselearn, /sterm, /showsterm,
// /forgetsterm and /erasesterm.
#include "commands_fixture.h"
#include "memory/loaders.h"
#include "memory/save.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct Learn : CommandFixture {
  // Both answers must be queued, even for a subject that will be refused for its words, because
  // the description is asked for first. A subject already in the table ends the command earlier
  // and takes only one answer.
  void learn(const std::string& subject, const std::string& description) {
    type(subject);
    type(description);
    run("/learn");
  }
};

}  // namespace

// The announced number is the count plus one, here 2 + 1 = 3. Lower case is applied to what is
// stored, while the echoed answers keep the case they were typed in.
TEST_F(Learn, StoresTheFactInLowerCaseAndSavesIt) {
  addFacts(2);
  picks({pick(8, 9)});
  learn("Big Cat", "A LION");
  EXPECT_EQ(st.memory.learn.count(), 3);
  EXPECT_EQ(st.memory.learn.subject(3), "big cat");
  EXPECT_EQ(st.memory.learn.description(3), "a lion");
  // The third field of each row is the size of the whole table, so adding one fact changes every
  // row of the file.
  EXPECT_EQ(f.files.files["learn.cfg"],
            "\"s1\",\"d1\",3\r\n\"s2\",\"d2\",3\r\n\"big cat\",\"a lion\",3\r\n");
  EXPECT_EQ(st.turn.reply, "Added big cat to my memory.");
  EXPECT_EQ(row(1), "This will be learn # 3");
  EXPECT_EQ(fg(1), 15);
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "<tom> Learn what/who?");
  EXPECT_EQ(fg(3), 14);
  EXPECT_EQ(row(4), "<you> Big Cat");
  EXPECT_EQ(fg(4), 10);
  EXPECT_EQ(row(5), "big cat is....");
  EXPECT_EQ(row(6), "<you> A LION");
  EXPECT_EQ(fg(6), 14);
}

TEST_F(Learn, RSevenAndRZeroHaveNoText) {
  for (int r : {0, 7}) {
    st.turn.reply = "previous";
    picks({pick(r, 9)});
    // The subject differs in each round, since a repeated one would be reported as existing and
    // never reach the reply draw.
    learn("x" + std::to_string(r), "y");
    EXPECT_EQ(st.turn.reply, "previous") << r;
  }
  // The facts are stored even when the reply has no text.
  EXPECT_EQ(st.memory.learn.count(), 2);
}

TEST_F(Learn, AnExistingSubjectIsShownAndNothingIsStored) {
  addFacts(3);
  // "S2" finds "s2", so the subject is put in lower case before the lookup. No description and no
  // draw are queued because this path uses neither.
  type("S2");
  f.terminal.expire();  // the four-second wait runs out
  run("/learn");
  EXPECT_EQ(st.memory.learn.count(), 3);
  EXPECT_EQ(row(5), "s2 already exists in my brain as..");
  EXPECT_EQ(fg(5), 3);
  EXPECT_EQ(row(6), "Number:  2  - s2 is d2.");
  EXPECT_EQ(fg(6), 12);
  EXPECT_EQ(f.clock.monotonic, 4000);
  EXPECT_EQ(st.turn.reply, "To make me forget something use the /forgetlearn command.");
  EXPECT_FALSE(hasFile("learn.cfg"));
}

TEST_F(Learn, ThreeWordsAreRefusedAfterTheDescriptionTwoAreStored) {
  // The limit is on spaces: three words have two and are refused, two words have one and pass.
  learn("one two three", "desc");
  EXPECT_EQ(row(5), "one two three is....");  // the description was asked for
  EXPECT_TRUE(f.terminal.keys.empty());
  EXPECT_EQ(st.memory.learn.count(), 0);
  EXPECT_EQ(st.turn.reply, "*Dont use more than 1 space in the word I'm supposed to learn.");

  picks({pick(1, 9)});
  learn("one two", "desc");
  EXPECT_EQ(st.memory.learn.count(), 1);
  EXPECT_EQ(st.memory.learn.subject(1), "one two");
  EXPECT_EQ(st.turn.reply, "Gotcha!");
}

// The word check sets only an upper limit, so a subject with no words is stored like any other.
// /sterm differs here and refuses an empty trigger.
TEST_F(Learn, AnEmptySubjectIsAccepted) {
  picks({pick(2, 9)});
  learn("", "nothing");
  EXPECT_EQ(st.memory.learn.count(), 1);
  EXPECT_EQ(st.memory.learn.subject(1), "");
  EXPECT_EQ(st.turn.reply, "Got it!");
}

TEST_F(Learn, AFullTableStoresNothingAndSaysSo) {
  addFacts(1000);
  type("new");
  type("fact");
  // The key comes last in the queue because the save, and with it the warning, runs after both
  // questions. That save takes place although no fact was added.
  key();  // the full-table warning of the save
  run("/learn");
  EXPECT_EQ(st.memory.learn.count(), 1000);
  EXPECT_EQ(st.memory.learn.subject(1000), "s1000");
  EXPECT_EQ(row(1), "The /learn array if full (1000 entries).");
  EXPECT_EQ(st.turn.reply, "My memory is full.");
  EXPECT_EQ(f.random.remaining(), 0u);
}

// /showlearn

struct ShowLearn : CommandFixture {};

// An empty table needs no key: the message stays for three seconds on the fixture's clock and the
// reply is fixed, without a draw.
TEST_F(ShowLearn, AnEmptyTable) {
  run("/showlearn");
  EXPECT_EQ(row(1), "I have not learned anything with the /learn command.");
  EXPECT_EQ(fg(1), 2);
  EXPECT_EQ(f.clock.monotonic, 3000);
  EXPECT_EQ(st.turn.reply, "Make me learn stuff..");
}

TEST_F(ShowLearn, TenEntriesShowTheMoreLineBeforeTheDoneLine) {
  addFacts(10);
  keepScreens();
  // The first draw belongs to the pause after entry 10, the second picks the reply. Two keys match
  // the two waits, one at the pause and one at the end.
  picks({0.0f, pick(10, 11)});
  key();
  key();
  run("/showlearn");
  ASSERT_EQ(f.terminal.screens.size(), 2u);
  auto first = shownAt(0);
  EXPECT_EQ(first[0], "<tom> I have learned the following..");
  EXPECT_EQ(first[1], " 1 : s1");
  EXPECT_EQ(first[10], " 10 : s10");
  EXPECT_EQ(first[11], "---- <more> ----");
  EXPECT_FALSE(contains(first, "Press a Key."));
  // The pause line stays on row 12 and the listing goes on below it without clearing the screen.
  EXPECT_EQ(row(13), "-------------------------- <Done> -----------------------------");
  EXPECT_EQ(row(14), "Press a Key.");
  EXPECT_EQ(fg(2), 10);
  EXPECT_EQ(fg(13), 14);
  EXPECT_EQ(st.turn.reply, "I have a cool brain.");
}

// One entry below the page size there is no pause, and therefore one draw and one key fewer than
// with ten.
TEST_F(ShowLearn, NineEntriesNeedOneKey) {
  addFacts(9);
  picks({pick(0, 11)});
  key();
  st.turn.reply = "previous";
  run("/showlearn");
  EXPECT_EQ(row(11), "-------------------------- <Done> -----------------------------");
  // rowOf gives 0 when no row holds the text, as screen rows start at 1.
  EXPECT_EQ(rowOf("---- <more> ----"), 0);
  EXPECT_EQ(st.turn.reply, "previous");
}

// /forgetlearn

struct ForgetLearn : CommandFixture {
  ForgetLearn() {
    addFacts(5);
    // The placeholder content lets a test tell a file that was left alone from one that was
    // rewritten or deleted.
    f.files.files["learn.cfg"] = "old";
  }
  // For runs that get as far as the confirmation. A number outside the table ends the command
  // before the second answer is read, so such tests call type and run themselves.
  void forget(const std::string& number, const std::string& answer) {
    type(number);
    type(answer);
    run("/forgetlearn");
  }
};

TEST_F(ForgetLearn, AnEmptyTableIsRefusedWithoutAQuestion) {
  // The constructor has filled the table, so it must be emptied first. The check comes before the
  // first question, and no input is queued.
  st.memory.learn.clear();
  run("/forgetlearn");
  EXPECT_EQ(st.turn.reply, "I have not learned anything with the /learn command.");
  EXPECT_EQ(row(1), "");
}

TEST_F(ForgetLearn, NumbersOutsideTheTableAreRefusedWithoutAConfirmation) {
  struct Case {
    const char* typed;
    // The range check uses the number as typed, before rounding: 5.2 is too large for five entries
    // though it would round to 5, and 0.9 is too small though it would round to 1. Empty input
    // counts as 0.
    const char* reply;
  } cases[] = {{"6", "Pick a smaller number."}, {"5.2", "Pick a smaller number."},
               {"0", "Pick a larger number."},  {"0.9", "Pick a larger number."},
               {"-3", "Pick a larger number."}, {"", "Pick a larger number."}};
  for (const Case& c : cases) {
    type(c.typed);
    run("/forgetlearn");
    EXPECT_EQ(st.turn.reply, c.reply) << c.typed;
    // Row 2 stays empty because neither the entry nor the confirmation is shown for a refused
    // number.
    EXPECT_EQ(row(2), "") << c.typed;
  }
  EXPECT_EQ(st.memory.learn.count(), 5);
  EXPECT_TRUE(hasFile("learn.cfg"));
}

TEST_F(ForgetLearn, ANonNumberIsAskedAgain) {
  // This answer is queued ahead of the two that forget adds, so the first question reads "two", is
  // repeated, and then reads "2".
  type("two");
  picks({pick(1, 3)});
  forget("2", "n");
  EXPECT_EQ(row(1), "/learn Number to remove:? two");
  EXPECT_EQ(row(2), "Redo from start");
  EXPECT_EQ(row(3), "/learn Number to remove:? 2");
}

// The shortened table is on disk at once: a crash before the next save
// loses nothing.
TEST_F(ForgetLearn, RemovingEntryTwoRenumbersTheRestAndWritesTheFileAtOnce) {
  picks({pick(1, 3)});
  forget("2", "y");
  EXPECT_EQ(row(1), "/learn Number to remove:? 2");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), " 2  s2");
  EXPECT_EQ(row(4), " 2  d2");
  EXPECT_EQ(fg(3), 15);
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(6), "Remove Above Learned? (y-n) ? y");
  EXPECT_EQ(fg(6), 3);
  EXPECT_EQ(st.turn.reply, "Ok..I can handle that brain change.");
  EXPECT_EQ(st.memory.learn.count(), 4);
  // Entries after the removed one move down by one, so slot i now holds what was in i + 1: slot 2
  // has "s3" and slot 4 has "s5". Subject and description must move together.
  for (int i = 2; i <= 4; ++i) {
    EXPECT_EQ(st.memory.learn.subject(i), "s" + std::to_string(i + 1));
    EXPECT_EQ(st.memory.learn.description(i), "d" + std::to_string(i + 1));
  }
  EXPECT_EQ(rowOf("File not found"), 0);
  // The count field in every row has dropped from 5 to 4 along with the table.
  EXPECT_EQ(f.files.files["learn.cfg"],
            "\"s1\",\"d1\",4\r\n\"s3\",\"d3\",4\r\n\"s4\",\"d4\",4\r\n\"s5\",\"d5\",4\r\n");
}

TEST_F(ForgetLearn, RemovingTheLastFactRemovesTheFile) {
  // Lowering the count to 1 cuts the five facts down to the first. Once it is removed there is no
  // row left to write, and the old file must not stay behind, or it would still name the forgotten
  // fact.
  st.memory.learn.setCount(1);
  picks({pick(1, 3)});
  forget("1", "y");
  EXPECT_EQ(st.memory.learn.count(), 0);
  EXPECT_FALSE(hasFile("learn.cfg"));
}

TEST_F(ForgetLearn, TheNumberIsRoundedHalvesToEven) {
  picks({pick(2, 3)});
  // 2.5 lies within 1 to 5 and is then rounded to 2; rounding halves up would have removed "s3"
  // instead. The screen shows the number as typed beside the entry chosen by the rounded one.
  forget("2.5", "Yes");
  EXPECT_EQ(row(3), " 2.5  s2");
  EXPECT_EQ(st.memory.learn.subject(2), "s3");
  EXPECT_EQ(st.turn.reply, "Thanks.");
}

TEST_F(ForgetLearn, TheAnswerDecidesByItsFirstLetter) {
  struct Case {
    const char* answer;
    // The draw depends on the branch: answers beginning with y or n choose among 3 replies,
    // everything else among 10. Leading blanks and letter case make no difference.
    float u;
    const char* reply;
    int count;
  } cases[] = {
      {"y", pick(2, 3), "Thanks.", 4},
      {"Y", pick(2, 3), "Thanks.", 4},
      {"  yup", pick(2, 3), "Thanks.", 4},
      {"n", pick(1, 3), "Are you confused?", 5},
      {"No", pick(2, 3), "Ahh, come on, make up your mind.", 5},
      {"", pick(2, 10), "Unknown Command.", 5},
      {"maybe", pick(7, 10), "Type the command correctly...please.", 5},
  };
  for (const Case& c : cases) {
    // addFacts replaces the table rather than adding to it, so each case starts from five facts
    // even after an earlier one removed an entry.
    addFacts(5);
    picks({c.u});
    forget("1", c.answer);
    EXPECT_EQ(st.turn.reply, c.reply) << '"' << c.answer << '"';
    EXPECT_EQ(st.memory.learn.count(), c.count) << '"' << c.answer << '"';
  }
}

TEST_F(ForgetLearn, TwoFieldsInTheAnswerAreAskedAgain) {
  type("1");
  // The comma makes this two fields, so the line is refused as a whole and its leading "y" removes
  // nothing. The following "n" is the answer that counts.
  type("y,n");
  type("n");
  picks({pick(1, 3)});
  run("/forgetlearn");
  EXPECT_NE(rowOf("Redo from start"), 0);
  EXPECT_EQ(st.memory.learn.count(), 5);
  EXPECT_EQ(st.turn.reply, "Are you confused?");
}

// /eraselearn

TEST_F(CommandFixture, EraseLearnForgetsEveryFactAndLowersTheScore) {
  addFacts(7);
  f.files.files["learn.cfg"] = "old";
  picks({pick(4, 5)});
  run("/eraselearn");
  EXPECT_EQ(st.memory.learn.count(), 0);
  // The fixture starts with a score of 10, so this run costs 3 points. The 7 at the end of
  // botsetup shows that the save comes after the score has changed.
  EXPECT_EQ(st.profile.score, 7.0f);
  EXPECT_FALSE(hasFile("learn.cfg"));  // the save writes no empty table
  EXPECT_EQ(f.files.files["botsetup"], "\"tom\",3,\"ann\",30,0,7\r\n");
  EXPECT_EQ(st.turn.reply, "Memories...oh sweet memories.");
}

TEST_F(CommandFixture, EraseLearnWithoutAFileSaysSoAndGoesOn) {
  addFacts(1);
  picks({pick(1, 5)});
  run("/eraselearn");
  EXPECT_NE(rowOf("File not found"), 0);
  // In this run, with draw case 1 and no learn.cfg, the score keeps its starting value. The
  // message about the missing file does not stop the command from replying.
  EXPECT_EQ(st.profile.score, 10.0f);
  EXPECT_EQ(st.turn.reply, "Ah...new memory.");
}

// /sterm

struct Sterm : CommandFixture {
  // Queues both answers, trigger first. When the trigger has no word only one answer is read, so
  // that test does its own typing.
  void sterm(const std::string& trigger, const std::string& reply) {
    type(trigger);
    type(reply);
    run("/sterm");
  }
};

TEST_F(Sterm, StoresThePairInLowerCaseWithoutSaving) {
  addPairs(1);
  picks({pick(2, 7)});
  // The comma in the reply is kept: these questions take the whole line, while the number and y-n
  // questions of /forgetlearn refuse a second field.
  sterm("Hello There", "HI, YOU");
  EXPECT_EQ(st.memory.sterm.count(), 2);
  EXPECT_EQ(st.memory.sterm.trigger(2), "hello there");
  EXPECT_EQ(st.memory.sterm.reply(2), "hi, you");
  // The new pair is only in memory at this point and reaches sterm.s when the state is saved,
  // whereas /learn writes its file at once.
  EXPECT_FALSE(hasFile("sterm.s"));
  EXPECT_EQ(st.turn.reply, "Thank you bob.");
  EXPECT_EQ(row(1), "This will sterm # 2");
  EXPECT_EQ(fg(1), 3);
  EXPECT_EQ(row(3), "<tom> What should I hold in my short-term-memory? (Word or Phrase)");
  EXPECT_EQ(fg(3), 14);
  EXPECT_EQ(row(4), "<you> Hello There");
  EXPECT_EQ(fg(4), 10);
  EXPECT_EQ(row(5), "<tom> How should I reply to that? (Word or Phrase)");
  EXPECT_EQ(row(6), "<you> HI, YOU");
}

TEST_F(Sterm, RepeatedTriggersAndAnEmptyReplyAreStoredAsTheyAre) {
  // One draw for each run: case 6 of 7 for the first and case 0, which has no text, for the
  // second. There is no search for an existing trigger as in /learn, so both "x" pairs are kept.
  picks({pick(6, 7), pick(0, 7)});
  sterm("x", "");
  st.turn.reply = "previous";
  sterm("x", "y");
  EXPECT_EQ(st.memory.sterm.count(), 2);
  EXPECT_EQ(st.memory.sterm.reply(1), "");
  EXPECT_EQ(st.memory.sterm.trigger(2), "x");
  EXPECT_EQ(st.turn.reply, "previous");
}

TEST_F(Sterm, ATriggerWithoutAWordIsRefusedBeforeTheReplyIsAsked) {
  addPairs(1);
  for (const char* trigger : {"", "   "}) {
    // Only the trigger is queued, since the command must end before it asks for the reply. Three
    // blanks count as no word, just like an empty line.
    type(trigger);
    run("/sterm");
    EXPECT_EQ(st.turn.reply, "Hrm..I need a word to hold onto.") << '"' << trigger << '"';
    EXPECT_EQ(st.memory.sterm.count(), 1);
    EXPECT_EQ(row(5), "");  // no question for the reply
    EXPECT_TRUE(f.terminal.keys.empty());
  }
}

TEST_F(Sterm, AFullTableStoresNothingAndSaysSo) {
  addPairs(1000);
  // Both questions are asked before the full table is reported. No key is needed as for /learn,
  // because this command does not save and so shows no warning.
  sterm("one", "more");
  EXPECT_EQ(st.memory.sterm.count(), 1000);
  EXPECT_EQ(st.memory.sterm.trigger(1000), "t1000");
  EXPECT_EQ(st.turn.reply, "My memory is full.");
}

// /showsterm

struct ShowSterm : CommandFixture {};

TEST_F(ShowSterm, AnEmptyTable) {
  picks({pick(3, 4)});
  run("/showsterm");
  EXPECT_EQ(row(1), "No sterm in memory....");
  EXPECT_EQ(fg(1), 2);
  EXPECT_EQ(f.clock.monotonic, 3000);
  EXPECT_EQ(st.turn.reply, "You should have known that..");
}

TEST_F(ShowSterm, EachPairIsTwoLinesInOneColour) {
  addPairs(3);
  // Each pair takes one colour draw and the last draw picks the reply. The colour is the draw's
  // case plus 2: 0 gives 2, 15 gives 17 and wraps to 1, 14 gives 16. Input and output rows share
  // the colour of their pair.
  picks({0.0f, pick(15, 16), pick(14, 16), pick(2, 4)});
  key();
  run("/showsterm");
  EXPECT_EQ(row(1), "<tom> All my sterm memory...");
  EXPECT_EQ(fg(1), 14);
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), " 1 Input:t1");
  EXPECT_EQ(row(4), " 1 Output:r1");
  EXPECT_EQ(fg(3), 2);
  EXPECT_EQ(fg(4), 2);
  EXPECT_EQ(fg(5), 1);   // 15 + 2 gives 17, which becomes 1
  EXPECT_EQ(fg(7), 16);  // the highest colour
  EXPECT_EQ(row(9), "-------------------------- <Done> -----------------------------");
  EXPECT_EQ(fg(9), 14);
  EXPECT_EQ(row(10), "");
  EXPECT_EQ(row(11), "<Press any key to Continue>");
  EXPECT_EQ(fg(11), 4);
  EXPECT_EQ(st.turn.reply, "Do I have a large Brain?");
}

TEST_F(ShowSterm, AnEmptyPairIsListedWithNothingAfterTheColons) {
  // The pair goes straight into the table because /sterm itself would refuse the empty trigger.
  st.memory.sterm.add("", "");
  picks({0.5f, pick(1, 4)});
  key();
  run("/showsterm");
  EXPECT_EQ(row(3), " 1 Input:");
  EXPECT_EQ(row(4), " 1 Output:");
}

TEST_F(ShowSterm, TenPairsPageBeforeTheDoneLine) {
  addPairs(10);
  keepScreens();
  // Ten colour draws come first, then one for the pause and one for the reply, twelve in all.
  for (int i = 0; i < 10; ++i) picks({0.5f});
  picks({0.5f, pick(1, 4)});
  key();
  key();
  run("/showsterm");
  ASSERT_EQ(f.terminal.screens.size(), 2u);
  auto first = shownAt(0);
  // The title and an empty row take indexes 0 and 1, the ten pairs at two rows each take 2 to 21,
  // and the pause follows at 22. Pages are counted in pairs, not in screen rows.
  EXPECT_EQ(first[22], "---- <more> ----");
  EXPECT_FALSE(contains(first, "<Press any key to Continue>"));
  EXPECT_EQ(st.turn.reply, "Pretty cool huh..");
}

// /forgetsterm

struct ForgetSterm : CommandFixture {
  ForgetSterm() {
    addPairs(3);
    f.files.files["sterm.s"] = "old";
  }
  void forget(const std::string& number, const std::string& answer) {
    type(number);
    type(answer);
    run("/forgetsterm");
  }
};

// The refusal comes before the screen is cleared, so earlier output stays in place.
TEST_F(ForgetSterm, AnEmptyTableIsRefusedAndTheScreenKept) {
  st.memory.sterm.clear();
  st.console().printLine(platform::Role::speech, "kept");
  run("/forgetsterm");
  EXPECT_EQ(row(1), "kept");
  EXPECT_EQ(st.turn.reply, "I have not learned anything with the /sterm command.");
}

TEST_F(ForgetSterm, NumbersOutsideTheTableAreRefused) {
  type("4");
  run("/forgetsterm");
  EXPECT_EQ(st.turn.reply, "Pick a smaller number.");
  type("0");
  run("/forgetsterm");
  EXPECT_EQ(st.turn.reply, "Pick a larger number.");
  EXPECT_EQ(st.memory.sterm.count(), 3);
}

TEST_F(ForgetSterm, RemovingAPairShiftsTheLaterOnesAndWritesTheFileAtOnce) {
  picks({pick(2, 3)});
  forget("1", "y");
  EXPECT_EQ(row(1), "/Sterm Number to Remove: ? 1");
  EXPECT_EQ(fg(1), 14);
  EXPECT_EQ(row(3), " 1 Input: t1");
  EXPECT_EQ(row(4), " 1 Output: r1");
  EXPECT_EQ(fg(3), 15);
  EXPECT_EQ(row(6), "Remove Above Sterm? (y-n) ? y");
  EXPECT_EQ(fg(6), 3);
  EXPECT_EQ(st.memory.sterm.count(), 2);
  EXPECT_EQ(st.memory.sterm.trigger(1), "t2");
  EXPECT_EQ(st.memory.sterm.reply(1), "r2");
  EXPECT_EQ(st.memory.sterm.trigger(2), "t3");
  // Each row ends with the trigger count, the reply count and "yes". After the removal both counts
  // must be 2, the number of rows in the file.
  EXPECT_EQ(f.files.files["sterm.s"], "\"t2\",\"r2\",2,2,\"yes\"\r\n\"t3\",\"r3\",2,2,\"yes\"\r\n");
  EXPECT_EQ(st.turn.reply, "Thanks..I was getting tired of holding that in my mind.");
}

TEST_F(ForgetSterm, RemovingTheOnlyPairLeavesTheFileDeletedForGood) {
  // addPairs replaces the three pairs of the constructor with a single one.
  addPairs(1);
  picks({pick(1, 3)});
  forget("1", "y");
  EXPECT_EQ(st.memory.sterm.count(), 0);
  EXPECT_EQ(st.turn.reply, "Sterm Editing Done.");
  // The later save finds an empty table and must not create the file again, or the removed pair
  // could come back at the next load.
  memory::saveState(st);
  EXPECT_FALSE(hasFile("sterm.s"));
}

TEST_F(ForgetSterm, NoAndOtherAnswersChangeNothing) {
  picks({pick(1, 3)});
  forget("2", "N");
  EXPECT_EQ(st.turn.reply, "Your confused..");
  picks({pick(2, 3)});
  forget("2", "no way");
  EXPECT_EQ(st.turn.reply, "Hrm..wrong choice huh..");
  // An empty answer is neither yes nor no and therefore draws from the list of 10. The two answers
  // before it begin with n and draw from the list of 3.
  picks({pick(9, 10)});
  forget("2", "");
  EXPECT_EQ(st.turn.reply, "Unkown Command, please type it right.");
  EXPECT_EQ(st.memory.sterm.count(), 3);
  EXPECT_TRUE(hasFile("sterm.s"));
}

// /erasesterm

TEST_F(CommandFixture, EraseStermEmptiesTheTableAndDeletesTheFile) {
  addPairs(4);
  f.files.files["sterm.s"] = "old";
  st.console().printLine(platform::Role::speech, "kept");
  picks({pick(2, 3)});
  run("/erasesterm");
  EXPECT_EQ(st.memory.sterm.count(), 0);
  EXPECT_FALSE(hasFile("sterm.s"));
  EXPECT_EQ(row(1), "kept");
  EXPECT_EQ(st.turn.reply, "Ahh man, what did you do that for?");
}

// A sterm.s whose reply count is below its trigger count, then removals and
// an addition: the pairs stay whole and the file is written with one count.
TEST_F(ForgetSterm, ADamagedFileKeepsPairsWholeThroughRemovalsAndAnAddition) {
  // One row that claims two triggers and no replies. The loader goes by the whole pairs it finds,
  // so the count becomes 1 and the three pairs from the constructor are gone.
  f.files.files["sterm.s"] = "\"a\",\"x\",2,0,\"yes\"\r\n";
  memory::loadSterm(st);
  ASSERT_EQ(st.memory.sterm.count(), 1);
  picks({pick(1, 3)});
  forget("1", "y");
  EXPECT_EQ(st.memory.sterm.count(), 0);
  run("/forgetsterm");  // the file named two pairs: only one was there
  EXPECT_EQ(st.turn.reply, "I have not learned anything with the /sterm command.");
  picks({pick(4, 7)});
  type("trig");
  type("resp");
  run("/sterm");
  EXPECT_EQ(st.turn.reply, "Ok, i'll hold that.");
  ASSERT_EQ(st.memory.sterm.count(), 1);
  EXPECT_EQ(st.memory.sterm.trigger(1), "trig");
  EXPECT_EQ(st.memory.sterm.reply(1), "resp");
  // Written directly because /sterm does not save. Both count fields come from the one table
  // count, so the unequal 2 and 0 of the damaged file cannot return.
  ASSERT_TRUE(memory::writeSterm(st.io.files, st.memory.sterm));
  EXPECT_EQ(f.files.files["sterm.s"], "\"trig\",\"resp\",1,1,\"yes\"\r\n");
}
