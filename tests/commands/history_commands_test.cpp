// /history, /bothistory, /clearallhistory, /stats and /changestats.
#include "commands_fixture.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

// Each test queues everything a command will consume before it calls run: picks holds the random
// draws in the order they are used, and key and type hold the input. In pick(r, n), r is the case
// wanted out of n, so a command that changes its number of replies or draws once more needs its
// queues changed too.
struct History : CommandFixture {};

}  // namespace

TEST_F(History, AsTheFirstLineItListsTheCommandItself) {
  st.memory.userHistory.append("/HISTORY");
  st.memory.botHistory.append("b1");
  // The listing is too short to pause, so the reply is the only draw.
  picks({pick(9, 10)});
  key();
  run("/history");
  EXPECT_EQ(row(1), "<tom> All that you have said to me during this session.");
  EXPECT_EQ(fg(1), 15);
  EXPECT_EQ(row(2), " 1 : /HISTORY");
  EXPECT_EQ(fg(2), 10);
  EXPECT_EQ(row(3), "-------------------------- <Done> -----------------------------");
  EXPECT_EQ(fg(3), 14);
  EXPECT_EQ(row(4), "");
  EXPECT_EQ(row(5), "<Press any key to Continue>");
  EXPECT_EQ(fg(5), 4);
  EXPECT_EQ(st.turn.reply, "Hrm" + std::string(45, '.'));
}

TEST_F(History, TenLinesEndWithTheMoreLineAndAKeyBeforeTheDoneLine) {
  addHistory(10);
  keepScreens();
  // Pausing at the "more" line takes a draw of its own, ahead of the one for the reply. Case 0 of
  // 10 has no text, which is why "previous" survives.
  picks({0.5f, pick(0, 10)});
  key();
  key();
  st.turn.reply = "previous";
  run("/history");
  ASSERT_EQ(f.terminal.screens.size(), 2u);
  // Index 0 is screen row 1. The title is there, the ten lines fill 1 to 10 and the pause follows
  // at 11, even though no eleventh line is waiting.
  auto first = shownAt(0);
  EXPECT_EQ(first[10], " 10 : u10");
  EXPECT_EQ(first[11], "---- <more> ----");
  EXPECT_FALSE(contains(first, "<Press any key to Continue>"));
  EXPECT_EQ(row(13), "-------------------------- <Done> -----------------------------");
  EXPECT_EQ(st.turn.reply, "previous");
}

TEST_F(History, EscapeAtAPauseEndsTheListingWithItsClosingLines) {
  addHistory(25);
  picks({0.5f, pick(9, 10)});
  f.terminal.press(platform::kEscape);
  key();
  run("/history");
  EXPECT_EQ(row(11), " 10 : u10");
  EXPECT_EQ(row(12), "---- <more> ----");
  EXPECT_EQ(row(13), "-------------------------- <Done> -----------------------------");
  EXPECT_EQ(row(15), "<Press any key to Continue>");
  EXPECT_TRUE(f.terminal.keys.empty());
  EXPECT_EQ(st.turn.reply, "Hrm" + std::string(45, '.'));
}

TEST_F(History, BotHistoryReplacesEmptyLinesInTheTable) {
  addHistory(3);
  // An empty line is replaced in the table itself and not just on the screen, so the error text is
  // still there after the command ends.
  st.memory.botHistory.put(2, "");
  picks({pick(6, 10)});
  key();
  run("/bothistory");
  EXPECT_EQ(row(1), "<tom> All that I have said to you during this session.");
  EXPECT_EQ(fg(1), 15);
  EXPECT_EQ(row(2), " 1 : b1");
  EXPECT_EQ(row(3), " 2 : -* ERROR PROCESSING BOTS INPUT *-");
  EXPECT_EQ(fg(3), 14);
  EXPECT_EQ(row(5), "---- <Done> ----");
  EXPECT_EQ(row(7), "<Press any key to Continue>");
  EXPECT_EQ(fg(7), 4);
  EXPECT_EQ(st.memory.botHistory.line(2), "-* ERROR PROCESSING BOTS INPUT *-");
  EXPECT_EQ(st.turn.reply, "Arrays are so cool.");
}

// The user's count sets the length of the listing: with two user lines and three bot lines, "b3"
// is left out and the closing line comes on row 4.
TEST_F(History, BotHistoryIsNumberedByTheUsersLines) {
  addHistory(2);
  st.memory.botHistory.append("b3");  // the line on the current screen
  picks({pick(1, 10)});
  key();
  run("/bothistory");
  EXPECT_EQ(row(3), " 2 : b2");
  EXPECT_EQ(row(4), "---- <Done> ----");
  EXPECT_EQ(st.turn.reply, "Amazing.");
}

// /clearallhistory

TEST_F(History, ClearAllHistoryRefreshesOncePerCaptureAndEmptiesTheTables) {
  addHistory(5);
  st.memory.captures.add("4a cat");
  // The count alone drives the refresh loop. One entry is stored but the count is 12, so twelve
  // lines fill rows 2 to 13, each with its own colour draw: 0.5 gives colour 8 and 0.999 gives 16.
  st.memory.captures.setCount(12);
  st.console().printLine(platform::Role::speech, "kept");
  for (int i = 0; i < 11; ++i) picks({0.5f});
  picks({0.999f, pick(3, 4)});  // the last round in colour 16
  run("/clearallhistory");
  EXPECT_EQ(row(1), "kept");
  for (int r = 2; r <= 13; ++r) EXPECT_EQ(row(r), "Refreshing Brain...") << r;
  EXPECT_EQ(row(14), "");
  EXPECT_EQ(fg(2), 8);
  EXPECT_EQ(fg(13), 16);
  EXPECT_EQ(st.memory.userHistory.count(), 0);
  EXPECT_EQ(st.memory.botHistory.count(), 0);
  EXPECT_EQ(st.memory.captures.count(), 0);
  EXPECT_EQ(st.memory.userHistory.line(1), "u1");  // later lines overwrite the slots
  EXPECT_EQ(st.memory.captures.entry(1), "4a cat");
  EXPECT_EQ(st.turn.reply, "Dang...that was hard keeping track of all that.");
}

// With no captures there is no colour draw either, so the single queued draw goes to the reply.
TEST_F(History, ClearAllHistoryWithoutCapturesPrintsNothing) {
  addHistory(2);
  picks({pick(2, 4)});
  run("/clearallhistory");
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(st.memory.userHistory.count(), 0);
  EXPECT_EQ(st.turn.reply, "Thanks!");
}

TEST_F(History, AfterClearingHistoryListsOnlyTheLaterLines) {
  addHistory(4);
  picks({pick(1, 4)});
  run("/clearallhistory");
  // Clearing resets the counts and leaves the slots filled. These two appends reuse slots 1 and 2,
  // while "u3" and "u4" stay in 3 and 4, beyond the count and so beyond the listing.
  st.memory.userHistory.append("new line");
  st.memory.userHistory.append("/history");
  picks({pick(1, 10)});
  key();
  run("/history");
  EXPECT_EQ(row(2), " 1 : new line");
  EXPECT_EQ(row(3), " 2 : /history");
  EXPECT_EQ(row(4), "-------------------------- <Done> -----------------------------");
}

// /stats

TEST_F(History, StatsShowsTheStatusPage) {
  // The totals line adds both tables: 2 pairs and 5 facts make 7.
  addPairs(2);
  addFacts(5);
  st.profile.botAge = 2.5f;
  picks({pick(3, 5)});
  key();
  run("/stats");
  const std::vector<std::string> expected = {
      "",
      "Bots Status:",
      "------------",
      "",
      "Bots Name: tom",
      "Bots Age:  2.5",
      "Master: ann",
      "Masters Age:  30",
      "I am talking to: bob",
      "I was last used on 01-02-2025, at the time of 09:08:07.",
      "I've learned 2 thing(s) with the /sterm command.",
      "I've learned 5 thing(s) with the /learn command.",
      "Total Learning Experiences:  7",
      "",
      "Press a key..",
  };
  // The vector starts at 0 and screen rows at 1, so the key prompt at index 14 is row 15.
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(row(static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;
  EXPECT_EQ(fg(2), 15);
  EXPECT_EQ(fg(3), 14);
  EXPECT_EQ(fg(5), 10);
  EXPECT_EQ(fg(9), 11);
  EXPECT_EQ(fg(11), 3);
  EXPECT_EQ(fg(15), 4);
  EXPECT_TRUE(f.terminal.keys.empty());
  EXPECT_EQ(st.turn.reply, "I love my life.");
}

// /changestats

struct ChangeStats : CommandFixture {
  // Answers go in the order of the questions: bot name, bot age, master's name, master's age. A
  // refused answer needs another one right after it.
  void change(std::initializer_list<const char*> answers) {
    for (const char* a : answers) type(a);
    run("/changestats");
  }
};

TEST_F(ChangeStats, StoresTheAnswersAsTypedAndSaves) {
  // No question asks for this number or the score, yet both are written as the last two fields of
  // botsetup. A value other than 0 shows that the command carries it through.
  st.profile.reservedNumber = 4;
  st.console().printLine(platform::Role::speech, "kept");
  picks({pick(3, 4)});
  change({"Zed", "7", "Mary Ann", "41.5"});
  EXPECT_EQ(st.profile.botName, "Zed");
  EXPECT_EQ(st.profile.botAge, 7.0f);
  EXPECT_EQ(st.profile.masterName, "Mary Ann");
  EXPECT_EQ(st.profile.masterAge, 41.5f);
  EXPECT_EQ(st.profile.reservedNumber, 4.0f);
  EXPECT_EQ(st.profile.score, 10.0f);
  EXPECT_EQ(f.files.files["botsetup"], "\"Zed\",7,\"Mary Ann\",41.5,4,10\r\n");
  EXPECT_EQ(row(1), "kept");
  EXPECT_EQ(row(2), "New Bot Name: Zed");
  EXPECT_EQ(fg(2), 2);
  EXPECT_EQ(row(3), "New Bot Age: 7");
  EXPECT_EQ(row(4), "Masters Name: Mary Ann");
  EXPECT_EQ(row(5), "Masters Age: 41.5");
  EXPECT_EQ(row(10), "Processing..");
  EXPECT_EQ(row(11), ": Settings Saved.");
  EXPECT_EQ(fg(11), 15);
  EXPECT_EQ(st.turn.reply, "Cool name.");
}

TEST_F(ChangeStats, EmptyNamesTakeTheDefaultsAndEmptyAgesAreZero) {
  picks({pick(1, 4)});
  // A name made only of blanks counts as empty. An empty age is read as 0 and is not asked again,
  // unlike the text "old" in the next test.
  change({"", "", "  ", ""});
  EXPECT_EQ(st.profile.botName, "vanth");
  EXPECT_EQ(st.profile.masterName, "Tovald");
  EXPECT_EQ(st.profile.botAge, 0.0f);
  EXPECT_EQ(st.profile.masterAge, 0.0f);
  EXPECT_EQ(f.files.files["botsetup"], "\"vanth\",0,\"Tovald\",0,0,10\r\n");
  EXPECT_EQ(st.turn.reply, "Thanks for the new settings.");
}

TEST_F(ChangeStats, AnAgeThatIsNoNumberIsAskedAgain) {
  picks({pick(0, 4)});
  st.turn.reply = "previous";
  // "30, 40" is refused because the comma makes it two fields, although each part is a number.
  // Each refusal adds a "Redo from start" row and repeats only the question that failed.
  change({"Zed", "old", "7", "Ann", "30, 40", "30"});
  EXPECT_EQ(row(1), "New Bot Name: Zed");
  EXPECT_EQ(row(2), "New Bot Age: old");
  EXPECT_EQ(row(3), "Redo from start");
  EXPECT_EQ(row(4), "New Bot Age: 7");
  EXPECT_EQ(row(6), "Masters Age: 30, 40");
  EXPECT_EQ(row(7), "Redo from start");
  EXPECT_EQ(st.profile.botAge, 7.0f);
  EXPECT_EQ(st.profile.masterAge, 30.0f);
  EXPECT_EQ(st.turn.reply, "previous");
}
