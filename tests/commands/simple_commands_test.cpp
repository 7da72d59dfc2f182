// /exit, /save, /runsetup, /dir, /search, /m, /coloron, /coloroff, /time,
// /help, /about and /sleep.
#include <cstdlib>
#include <ctime>

#include "commands_fixture.h"
#include "memory/write_notes.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct SimpleCommand : CommandFixture {};

}  // namespace

TEST_F(SimpleCommand, ExitSavesAndEndsTheProcess) {
  picks({0.0f});  // the farewell pick
  // This is the only test here that looks at what run returns; the others judge a command by the
  // state, the files and the screen.
  EXPECT_EQ(run("/exit"), 0);
  EXPECT_EQ(f.files.files["botsetup"], "\"tom\",3,\"ann\",30,0,10\r\n");
}

TEST_F(SimpleCommand, SaveWritesTheStateAndReplies) {
  addFacts(1);
  picks({pick(3, 4)});
  run("/save");
  EXPECT_EQ(f.files.files["botsetup"], "\"tom\",3,\"ann\",30,0,10\r\n");
  // The trailing 1 is the number of facts in the table.
  EXPECT_EQ(f.files.files["learn.cfg"], "\"s1\",\"d1\",1\r\n");
  EXPECT_EQ(st.turn.reply, "New settings saved bob.");
  EXPECT_EQ(row(10), "Processing..");
}

TEST_F(SimpleCommand, SaveWithRZeroKeepsTheReply) {
  st.turn.reply = "previous";
  // Case 0 of the four has no text, so the last reply stays although the save itself was done.
  picks({pick(0, 4)});
  run("/save");
  EXPECT_EQ(st.turn.reply, "previous");
}

// /runsetup

struct RunSetup : CommandFixture {
  RunSetup() {
    addPairs(2);
    addFacts(3);
    // This matches the fixture's profile, so a test that changes either the file or the profile in
    // memory can tell which of them the command used.
    f.files.files["botsetup"] = "\"tom\",3,\"ann\",30,0,10\r\n";
  }
  // Finds the page by its title, since its row depends on what was printed above. Ages carry the
  // leading blank of a printed number, so callers pass " 7" and not "7". The size check guards the
  // indexes below it; when it fails it ends only this helper, not the calling test.
  void expectPage(const std::string& botName, const std::string& botAge) {
    auto page = rowsFrom("            New Settings");
    ASSERT_EQ(page.size(), 13u);
    EXPECT_EQ(page[1], std::string(36, '-'));
    EXPECT_EQ(page[2], "");
    EXPECT_EQ(page[3], "Bots Name: " + botName);
    EXPECT_EQ(page[4], "Masters Name: ann");
    EXPECT_EQ(page[5], "Bots Age: " + botAge);
    EXPECT_EQ(page[6], "Masters Age:  30");
    EXPECT_EQ(page[7], "Sterm:  2");
    EXPECT_EQ(page[8], "/learned:  3");
    EXPECT_EQ(page[9], "Total learned:  5");
    // The two pairs and three facts from the constructor add up to 5.
    EXPECT_EQ(page[10], "");
    EXPECT_EQ(page[11], std::string(37, '-'));
    EXPECT_EQ(page[12], "           <Press any Key>");
  }
};

TEST_F(RunSetup, RunsTheSetupProgramAndShowsTheProfileItWrote) {
  // Takes the place of the setup program: it rewrites botsetup as that program would, and
  // returning true tells the command that it ran. The new name and age can reach the profile only
  // if the file is read again afterwards.
  f.runner.programs["mervo-setup"] = [&] {
    f.files.files["botsetup"] = "\"Zed\",7,\"ann\",30,0,10\r\n";
    return true;
  };
  st.turn.inputLine = "/runsetup";
  picks({pick(4, 5)});
  key();
  run("/runsetup");
  EXPECT_EQ(f.runner.started, std::vector<std::string>{"mervo-setup"});
  EXPECT_EQ(st.profile.botName, "Zed");
  EXPECT_EQ(st.profile.botAge, 7.0f);
  EXPECT_EQ(st.turn.inputLine, "");
  expectPage("Zed", " 7");
  EXPECT_EQ(row(10), "Processing..");  // the page follows the save's status line
  const int title = rowOf("            New Settings");
  // Colours are read at the first letter, not in column 1: twelve blanks stand before the title
  // and eleven before the key prompt, hence columns 13 and 12.
  EXPECT_EQ(fg(title, 13), 11);
  EXPECT_EQ(fg(title + 3), 10);
  EXPECT_EQ(fg(title + 12, 12), 4);
  EXPECT_TRUE(f.terminal.keys.empty());
  EXPECT_EQ(st.turn.reply, "Thanks bob.");
  // The save covers the tables too, and the pairs come first in sterm.s, so the first row is found
  // at position 0.
  EXPECT_EQ(f.files.files["sterm.s"].find("\"t1\",\"r1\",2,2,\"yes\"\r\n"), 0u);
}

// On 24 rows the page ends on the last row and scrolls nothing: the turn
// screen's banner above it keeps its top row.
TEST_F(RunSetup, OnTwentyFourRowsThePageLeavesTheBannersTopInPlace) {
  // The size has to be set before anything is printed. The status lines take rows 10 and 11 and
  // the 13 rows of the page run from 12 to 24, so a single extra row would push the banner's top
  // line off the screen.
  f.terminal.setSize(24, 80);
  f.console.clear(platform::Role::speech);
  f.console.locate(1, 1);
  f.console.print(platform::Role::speech, "top of the banner");
  f.runner.programs["mervo-setup"] = [] { return true; };
  picks({pick(4, 5)});
  key();
  run("/runsetup");
  ASSERT_EQ(f.screen().rows(), 24);
  EXPECT_EQ(row(1), "top of the banner");
  EXPECT_EQ(row(24), "           <Press any Key>");
  expectPage("tom", " 3");
}

TEST_F(RunSetup, AMissingSetupProgramIsToldAndChangesNothing) {
  // Returning false stands for a program that could not be started.
  f.runner.programs["mervo-setup"] = [] { return false; };
  // Memory and file now differ on purpose. The name staying "changed" shows that the profile was
  // not loaded again, and the unchanged file shows that it was not saved.
  st.profile.botName = "changed";
  const std::string before = f.files.files["botsetup"];
  picks({pick(1, 5)});
  run("/runsetup");
  EXPECT_EQ(rowOf("New Settings"), 0);
  EXPECT_EQ(rowOf("Bad command or file name"), 0);
  EXPECT_EQ(st.profile.botName, "changed");
  EXPECT_EQ(f.files.files["botsetup"], before);
  // The cause is kept as a notice in the state and is not printed by the command, which still
  // gives one of its usual replies.
  EXPECT_EQ(memory::failureNotice(st), "Could not start mervo-setup: No such file or directory");
  EXPECT_EQ(st.turn.reply, "Thanks, I needed that.");
}

// /dir

struct Dir : CommandFixture {
  Dir() {
    // The listing shows local time, so the zone is fixed to make the expected dates hold on every
    // machine. tzset makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(Dir, ListsTheFolderThenWaitsForAKey) {
  f.search.entries = {{"notes", true, 0, 1766504400},  // 12-23-25 15:40 UTC
                      {"botsetup", false, 24, 1766504400}};
  keepScreens();
  key();
  run("/dir");
  // A short listing waits only once, at the closing prompt.
  ASSERT_EQ(f.terminal.screens.size(), 1u);
  auto page = rowsFrom(" Directory of /home/user/chat");
  ASSERT_EQ(page.size(), 6u);
  EXPECT_EQ(page[1], "");
  EXPECT_EQ(page[2], "notes                           <DIR>  12-23-25  15:40");
  EXPECT_EQ(page[3], "botsetup                           24  12-23-25  15:40");
  // The folder is counted as a file here, so two entries give 2.
  EXPECT_EQ(page[4], "        2 file(s)         1234567 bytes free");
  EXPECT_EQ(page[5], "******** Press a key to Continue **********");
  EXPECT_EQ(fg(rowOf(page[5])), 4);
  EXPECT_EQ(f.search.patterns, std::vector<std::string>{""});
  EXPECT_EQ(st.turn.reply, "That was my current directory.");
}

TEST_F(Dir, ALongListingPausesAfterEachScreenful) {
  // A time of 0 is the start of the Unix epoch, shown as 01-01-70 00:00 in UTC.
  for (int i = 0; i < 30; ++i) f.search.entries.push_back({"f" + std::to_string(i), false, 1, 0});
  keepScreens();
  key();
  key();
  run("/dir");
  ASSERT_EQ(f.terminal.screens.size(), 2u);
  auto first = shownAt(0);
  // A page holds 23 lines before its prompt. On the first, two heading rows and f0 to f20 fill
  // indexes 0 to 22, which leaves index 23 for the prompt.
  EXPECT_EQ(first[23], "Press any key to continue . . .");
  EXPECT_TRUE(contains(first, std::string("f20") + std::string(33, ' ') + "1  01-01-70  00:00"));
  EXPECT_EQ(shownAt(1)[23], "******** Press a key to Continue **********");
  EXPECT_TRUE(f.terminal.keys.empty());
}

TEST_F(Dir, EscapeAtAPauseEndsTheListingWithItsClosingLines) {
  for (int i = 0; i < 60; ++i) f.search.entries.push_back({"f" + std::to_string(i), false, 1, 0});
  keepScreens();
  // The first key passes the pause after f20, Escape ends the listing at the next one, and the
  // last key answers the closing prompt.
  key();
  f.terminal.press(platform::kEscape);
  key();
  run("/dir");
  EXPECT_EQ(f.terminal.screens.size(), 3u);
  auto shown = rows();
  auto last = std::find(shown.begin(), shown.end(), "******** Press a key to Continue **********");
  // Makes sure that the three rows read backwards from here exist.
  ASSERT_GE(last - shown.begin(), 3);
  // The total still counts all 60 entries, although f44 to f59 were never shown: the second page
  // held the 23 names f21 to f43.
  EXPECT_EQ(last[-1], "       60 file(s)         1234567 bytes free");
  EXPECT_EQ(last[-2], "Press any key to continue . . .");
  EXPECT_EQ(last[-3], "f43" + std::string(33, ' ') + "1  01-01-70  00:00");
  EXPECT_TRUE(f.terminal.keys.empty());
  EXPECT_EQ(st.turn.reply, "That was my current directory.");
}

// /search

struct Search : CommandFixture {
  Search() {
    // The mix covers each kind of cell: a name without extension, names that fit 8.3, a folder,
    // and an extension too long for 8.3.
    f.search.entries = {{"botsetup", false, 24, 0},
                        {"learn.cfg", false, 50, 0},
                        {"docs", true, 0, 0},
                        {"a.longext", false, 1, 0},
                        {"sterm.s", false, 9, 0}};
  }
  // The draw and the key serve the reply and the closing prompt. A test that wants a line refused
  // first must queue it before calling this.
  void search(const std::string& pattern) {
    picks({pick(5, 7)});
    type(pattern);
    key();
    run("/search");
  }
};

TEST_F(Search, AsksForAPatternAndListsTheCellsWithTheFreeBytes) {
  keepScreens();
  // Blanks around the pattern are removed before the search and before it is kept as the input
  // line. "*.*" needs a dot in the name, so "botsetup" and "docs" are left out.
  search("  *.*  ");
  EXPECT_EQ(f.search.patterns, std::vector<std::string>{"*.*"});
  EXPECT_EQ(st.turn.inputLine, "*.*");
  // Before the screen is cleared: the question and the prompt.
  auto asked = shownAt(0);
  EXPECT_EQ(asked[0], "<tom> What should I search for?");
  EXPECT_EQ(asked[1], "");
  EXPECT_EQ(asked[2], "<you>");
  EXPECT_EQ(row(1), "Search Results.");
  // row drops trailing blanks, so the blank after the title can be seen only in the full row text.
  EXPECT_EQ(f.screen().rowText(1).substr(0, 16), "Search Results. ");
  EXPECT_EQ(fg(1), 14);
  EXPECT_EQ(row(2), "/home/user/chat");
  // A name that fits is split, with its base padded to 8: "learn" gets three blanks before ".cfg".
  // "a.longext" does not fit and is printed whole.
  EXPECT_EQ(row(3), "learn   .cfg      a.longext         sterm   .s");
  EXPECT_EQ(row(4), " 1234567 Bytes free");
  EXPECT_EQ(fg(3), 10);
  EXPECT_EQ(row(5), "<Press a key to continue>");
  EXPECT_EQ(fg(5), 4);
  EXPECT_EQ(st.turn.reply, "Initializing Search...Done.");
}

TEST_F(Search, AnEmptyPatternListsEveryEntryFourToARow) {
  search("");
  EXPECT_EQ(f.search.patterns, std::vector<std::string>{""});
  EXPECT_EQ(row(3), "botsetup          learn   .cfg      docs        <DIR> a.longext");
  EXPECT_EQ(f.screen().rowText(3).substr(0, 18), "botsetup          ");
  // Cells are 18 columns wide, so the third begins at offset 36. A folder puts "<DIR> " in the
  // last six columns of its cell.
  EXPECT_EQ(f.screen().rowText(3).substr(36, 18), "docs        <DIR> ");
  EXPECT_EQ(row(4), "sterm   .s");
  EXPECT_EQ(row(5), " 1234567 Bytes free");
}

// Eight letters and an extension of four fill the 8.3 cell exactly, as an
// eight-letter folder name does; one letter more widens the cell.
TEST_F(Search, NamesOfEightLettersFillTheirCells) {
  f.search.entries = {{"document.txt", false, 1, 0},
                      {"projects", true, 0, 0},
                      {"notebook", false, 1, 0},
                      {"a.b", false, 1, 0},
                      {"documents.txt", false, 1, 0}};
  search("");
  // The four cells make up 72 columns. "document.txt" is 8 + 4 = 12 characters and still leaves
  // the six blanks that end a cell.
  EXPECT_EQ(f.screen().rowText(3).substr(0, 72),
            "document.txt      projects    <DIR> notebook          a       .b        ");
  // "documents.txt" has 13 characters and takes the width of two cells, 36 columns.
  EXPECT_EQ(f.screen().rowText(4).substr(0, 36), "documents.txt " + std::string(22, ' '));
  EXPECT_EQ(row(5), " 1234567 Bytes free");
}

// Without a match the line with the free bytes is left out as well, so the prompt moves up to row
// 3.
TEST_F(Search, APatternThatMatchesNothingShowsOnlyTheFolder) {
  search("*.zip");
  EXPECT_EQ(row(2), "/home/user/chat");
  EXPECT_EQ(row(3), "<Press a key to continue>");
}

TEST_F(Search, APatternThatLeavesTheFolderListsNothing) {
  // Besides the parent folder and an absolute path, a subfolder is refused too: the pattern may
  // name only entries of the current folder. The user sees the same page as for a pattern without
  // matches.
  for (const char* pattern : {"../*", "..", "/etc/*", "docs/*"}) {
    search(pattern);
    EXPECT_EQ(row(2), "/home/user/chat") << pattern;
    EXPECT_EQ(row(3), "<Press a key to continue>") << pattern;
  }
  // Nothing was passed on to the search, so these patterns are stopped before it and not filtered
  // from its results.
  EXPECT_TRUE(f.search.patterns.empty());
}

TEST_F(Search, ASecondFieldIsRefusedBeforeTheSearch) {
  // The comma makes two fields, so the question is repeated and "bot*" is the only pattern that
  // gets searched.
  type("a,b");
  search("bot*");
  EXPECT_EQ(f.search.patterns, std::vector<std::string>{"bot*"});
  EXPECT_EQ(row(3), "botsetup");
}

// /m, /coloron, /coloroff

TEST_F(SimpleCommand, MRaisesTheScoreAndWritesNoReply) {
  st.turn.reply = "previous";
  run("/m");
  // The fixture's score of 10 goes up by 5.
  EXPECT_EQ(st.profile.score, 15.0f);
  EXPECT_EQ(st.turn.reply, "previous");
}

TEST_F(SimpleCommand, ColourOnSetsTheModeAndClears) {
  st.console().printLine(platform::Role::speech, "old");
  picks({pick(4, 7)});
  run("/coloron");
  EXPECT_EQ(st.display.colourMode, ColourMode::on);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(st.turn.reply, "Who turned on the lights?!");
}

// The screen is cleared even when there is nothing to switch off. The reply is fixed and takes no
// draw.
TEST_F(SimpleCommand, ColourOffWhenAlreadyOff) {
  st.console().printLine(platform::Role::speech, "old");
  st.turn.reply = "previous";
  run("/coloroff");
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(st.turn.reply, "Color Mode if already off.");
  EXPECT_EQ(f.random.remaining(), 0u);
}

TEST_F(SimpleCommand, ColourOffAfterColourOnResetsTheColours) {
  st.display.colourMode = ColourMode::on;
  st.display.foreground = 5;
  st.display.background = 7;
  // The display state and the console hold the colours separately, so both are set here and both
  // are checked after the reset.
  st.console().setColours(5, 7);
  picks({pick(1, 5)});
  run("/coloroff");
  EXPECT_EQ(st.display.colourMode, ColourMode::off);
  EXPECT_EQ(st.display.foreground, 3.0f);
  EXPECT_EQ(st.display.background, 0.0f);
  EXPECT_EQ(f.screen().foreground(), 3);
  EXPECT_EQ(f.screen().background(), 0);
  EXPECT_EQ(row(1), "");  // "Reseting Color Matrix." was cleared again
  // The colours must be reset before the last clear. In the other order the cleared cells would
  // keep the old background 7.
  EXPECT_EQ(f.screen().cell(1, 1).bg, 0);
  EXPECT_EQ(st.turn.reply, "Thank you bob..");
}

// /time

TEST_F(SimpleCommand, TimeRefreshesTheClockUntilAKeyAndTakesIt) {
  // This is 43199.7 seconds after midnight, shown as 11:59:59 because the fraction is dropped. The
  // two waits that run out carry the clock past noon.
  f.clock.seconds = 12 * 3600 - 0.3;
  keepScreens();
  f.terminal.expire();
  f.terminal.expire();
  key();
  picks({pick(2, 7)});
  run("/time");
  // Two waits ran out, the third found the key, and a read took it.
  ASSERT_EQ(f.terminal.screens.size(), 4u);
  EXPECT_EQ(shownAt(0)[0], "11:59:59");
  EXPECT_EQ(shownAt(2)[0], "12:00:00");
  EXPECT_EQ(shownAt(2)[1], "12-23-2026");
  EXPECT_EQ(shownAt(2)[2], "");
  EXPECT_EQ(shownAt(2)[3], "Press any key to Continue");
  EXPECT_EQ(fg(1), 3);
  EXPECT_EQ(fg(2), 14);
  EXPECT_EQ(fg(4), 15);
  EXPECT_TRUE(f.terminal.keys.empty());
  EXPECT_EQ(f.terminal.polls, 2);  // two timed waits ran out, each blocking
  EXPECT_EQ(st.turn.reply, "That was my Internal System Clock, humans call it `Time`.");
}

// /help, /about, /sleep

TEST_F(SimpleCommand, HelpAndAboutRunTheCompanionWithTheirModeWord) {
  std::vector<std::string> modes;
  f.runner.programs["kavi"] = [&] {
    // The mode word is caught while the program runs, because the second command overwrites the
    // same file and only "about" could be read afterwards.
    modes.push_back(f.files.files["kavi.cfg"]);
    return true;
  };
  // No draw is queued here: the reply to /help is fixed, while /about picks one of its own.
  run("/help");
  EXPECT_EQ(st.turn.reply, "Did you find what you needed?");
  picks({pick(4, 5)});
  run("/about");
  EXPECT_EQ(st.turn.reply, "My writer is so cool..");
  EXPECT_EQ(modes, (std::vector<std::string>{"\"help\"\r\n", "\"about\"\r\n"}));
}

struct Sleep : CommandFixture {
  std::string modeSeen;
  // -1 means that the program was never started; 0 is a real start time, reached when a key cuts
  // the wait short.
  std::int64_t startedAtMs = -1;
  Sleep() {
    addHistory(3);
    st.memory.captures.setCount(2);
    // The program runs inside the command, before the histories are cleared, so what it sees has
    // to be recorded here for the test to check later.
    f.runner.programs["kavi"] = [&] {
      modeSeen = f.files.files["kavi.cfg"];
      startedAtMs = f.clock.monotonic;
      return true;
    };
  }
};

TEST_F(Sleep, ShowsTheSleepScreenThenClearsAllHistory) {
  st.console().printLine(platform::Role::speech, "old");
  // Two colour draws for the two captures, then the reply of the clearing, then the reply of
  // /sleep, which replaces it.
  picks({0.0f, 0.0f, pick(1, 4), pick(3, 5)});
  run("/sleep");
  EXPECT_EQ(modeSeen, "\"sleep\"\r\n");
  EXPECT_EQ(startedAtMs, 1000);  // after the one-second wait
  EXPECT_EQ(f.runner.started, std::vector<std::string>{"kavi"});
  EXPECT_EQ(st.memory.userHistory.count(), 0);
  EXPECT_EQ(st.memory.botHistory.count(), 0);
  EXPECT_EQ(st.memory.captures.count(), 0);
  EXPECT_EQ(row(1), "Refreshing Brain...");
  EXPECT_EQ(row(2), "Refreshing Brain...");
  EXPECT_EQ(row(3), "");
  // The command puts the clearing command into the input line, and its effects are those of a
  // typed /clearallhistory.
  EXPECT_EQ(st.turn.inputLine, "/clearallhistory");
  EXPECT_EQ(f.random.reseeds, 2);
  EXPECT_EQ(st.turn.reply, "Why did you wake me up?!");
}

TEST_F(Sleep, WithRZeroTheClearAllHistoryReplyStays) {
  // Case 0 of /sleep has no text, so the reply chosen by the clearing, case 2 of 4, is the one
  // that stays.
  picks({0.0f, 0.0f, pick(2, 4), pick(0, 5)});
  run("/sleep");
  EXPECT_EQ(st.turn.reply, "Thanks!");
}

TEST_F(Sleep, AKeyEndsTheOneSecondWaitEarly) {
  key();
  picks({0.0f, 0.0f, pick(1, 4), pick(1, 5)});
  run("/sleep");
  // The queued key ends the wait at once, so no time passes before the program starts.
  EXPECT_EQ(startedAtMs, 0);
  // The wait only notices the key and does not read it, unlike the end of /time.
  EXPECT_EQ(f.terminal.keys, std::deque<int>{'k'});  // left for the sleep screen
  EXPECT_EQ(st.turn.reply, "Ahh..thanks for the sleep command.");
}
