/*
 * Checks the help table at two levels: the text of single lines from helpLine and helpSeparator,
 * then whole pages as showHelpPages puts them on the screen. The page tests queue their keys
 * first, let the pages run through, and read the grids saved at the key waits. There are four
 * waits for three pages, because page 3 stops once in the middle, so the third grid is that pause
 * and the fourth is the finished page. Rows of a saved grid count from 0.
 */
#include <gtest/gtest.h>

#include "companion/help_pages.h"
#include "companion/screens.h"
#include "recording.h"

using namespace mervo;
using namespace mervo::companion;
using namespace mervo::platform;
using mervo::testing::padded;
using mervo::testing::RecordingServices;
using mervo::testing::trimmed;

namespace {

const std::string kBarText = "\xB3";
// 21 + 1 + 45 makes 67 bytes. The crossing stands at index 21, the same place as the bar in a
// table line, so the two join up on the screen.
const std::string kSeparator = std::string(21, '\xC4') + "\xC5" + std::string(45, '\xC4');

TEST(HelpLines, AreBuiltByteForByte) {
  // The text is 42 characters long in a column of 44, its own trailing blank included, so two more
  // blanks follow and the line ends in three.
  EXPECT_EQ(helpLine("/bothistory", "Shows everything the bot has said to you. "),
            "/bothistory          " + kBarText + " Shows everything the bot has said to you.   ");
  // 36 is what stands before the padding: 21 for the command column, 2 for the bar and its blank,
  // 13 for the text.
  EXPECT_EQ(helpLine("Command:", "What it Does:"),
            "Command:             " + kBarText + " What it Does:" + std::string(67 - 36, ' '));
  // An empty command still takes its 21 blanks, which keeps the bar of a continuation line in
  // place.
  EXPECT_EQ(helpLine("", "created using the /learn command."),
            std::string(21, ' ') + kBarText + " created using the /learn command." +
                std::string(44 - 33, ' '));
  EXPECT_EQ(helpSeparator(), kSeparator);
  EXPECT_EQ(helpSeparator().size(), 67u);
}

TEST(HelpLines, EveryLineIsTheTableWidthAndNoTextIsCut) {
  for (const HelpEntry& e : kHelpTable)
    for (std::string_view text : e.lines) {
      if (text.empty()) continue;
      std::string line = helpLine(e.command, text);
      // 23 is where the text starts: 21 for the command, then the bar and a blank. A text of up to
      // 44 characters is filled out to 67; one of 45 gives 68. The type is spelled out because
      // std::max cannot deduce one from an int and a size_t.
      EXPECT_EQ(line.size(), std::max<std::size_t>(67, 23 + text.size())) << text;
      EXPECT_EQ(line.substr(23, text.size()), text);
    }
  // The one text longer than the column runs a character past the table.
  EXPECT_EQ(helpLine("/forgetsterm", "Allows you to remove a specific sterm number.").size(), 68u);
}

// The command column of each table row of a page as shown, in order,
// checking the row structure on the way: header, then commands each
// followed by a separator (none after the last one of page 1).
std::vector<std::string> commandsShown(const CellGrid& g, int firstRow, int lastRow) {
  std::vector<std::string> commands;
  for (int row = firstRow; row <= lastRow; ++row) {
    // Callers count rows from 1, the grid from 0.
    std::string text = g.rowText(row - 1);
    // The row is as wide as the screen, so it is cut to the table's 67 columns before the
    // comparison.
    if (text.substr(0, 67) == kSeparator) continue;
    // An EXPECT and not an ASSERT, since a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(text.substr(21, 2), kBarText + " ") << "row " << row;
    const std::string command = trimmed(text.substr(0, 21));
    // A blank command column marks the second line of a description. Skipping it lists such a
    // command once.
    if (!command.empty()) commands.push_back(command);
  }
  return commands;
}

// Page 3 pauses once: four key waits.
struct HelpPages : ::testing::Test {
  RecordingServices r;
  void SetUp() override {
    // The keys must be queued before the pages are shown, or the first wait would find the script
    // empty.
    for (int i = 0; i < 4; ++i) r.terminal.press('a');
    showHelpPages(r.services);
    // A failure here is fatal and keeps the test body from running, so page() and pause() can
    // index the grids without a check.
    ASSERT_EQ(r.terminal.grids.size(), 4u);
  }
  // Pages 1 and 2 are grids 0 and 1; page 3 is grid 3, because its pause took grid 2.
  const CellGrid& page(int n) { return r.terminal.grids[n == 3 ? 3 : n - 1]; }
  const CellGrid& pause() { return r.terminal.grids[2]; }
};

TEST_F(HelpPages, PageOneHoldsItsCommandsAndNoClosingSeparator) {
  const CellGrid& g = page(1);
  EXPECT_EQ(g.rowText(0), padded(helpLine("Command:", "What it Does:")));
  EXPECT_EQ(g.rowText(1), padded(kSeparator));
  EXPECT_EQ(g.rowText(2), padded("/bothistory          " + kBarText +
                                 " Shows everything the bot has said to you. "));
  EXPECT_EQ(g.rowText(3), padded(kSeparator));
  EXPECT_EQ(
      commandsShown(g, 1, 18),
      (std::vector<std::string>{"Command:", "/bothistory", "/changestats", "/clearallhistory",
                                "/erasesterm", "/coloron", "/coloroff", "/dir", "/eraselearn"}));
  EXPECT_EQ(g.rowText(16).substr(0, 11), "/eraselearn");
  EXPECT_EQ(g.rowText(17),
            padded(std::string(21, ' ') + kBarText + " created using the /learn command."));
  EXPECT_EQ(g.rowText(18), padded(""));
  EXPECT_EQ(g.rowText(19), padded("Press a key to see more.."));
  EXPECT_EQ(g.at(0, 0).fg, 14);
  EXPECT_EQ(g.at(17, 30).fg, 14);
  EXPECT_EQ(g.at(19, 0).fg, 15);
}

TEST_F(HelpPages, PageTwoStartsOnAClearedScreen) {
  const CellGrid& g = page(2);
  EXPECT_EQ(commandsShown(g, 1, 19),
            (std::vector<std::string>{"Command:", "/exit", "/forgetlearn", "/history", "/learn",
                                      "/runsetup", "/save", "/search"}));
  EXPECT_EQ(g.rowText(4), padded("/forgetlearn         " + kBarText +
                                 " Forgets(deletes) something you taught  "));
  EXPECT_EQ(g.rowText(9), padded("/learn               " + kBarText +
                                 " Lets you teach the bot a word.  (The word, "));
  EXPECT_EQ(g.rowText(18), padded(kSeparator));  // a separator after the last command
  EXPECT_EQ(g.rowText(19), padded(""));
  EXPECT_EQ(g.rowText(20), padded("Press a key to see more.."));
  EXPECT_EQ(g.rowText(21), padded(""));  // page 1 is gone
  EXPECT_EQ(g.at(0, 0).fg, 14);
  EXPECT_EQ(g.at(20, 0).fg, 15);
}

TEST_F(HelpPages, PageThreePausesBeforeItsFirstLineScrollsAway) {
  // The table fills rows 0 to 22 and the first closing line row 23, which leaves the last of the
  // 25 rows for the pause line.
  const CellGrid& p = pause();
  EXPECT_EQ(p.rowText(0), padded(helpLine("Command:", "What it Does:")));
  EXPECT_EQ(p.rowText(2).substr(0, 10), "/showlearn");
  EXPECT_EQ(p.rowText(23), padded("That's all of the Commands and help."));
  EXPECT_EQ(p.rowText(24), padded("---- <more> ----"));
  EXPECT_EQ(p.at(24, 0).fg, 15);

  const CellGrid& g = page(3);
  // 23 table lines and 5 closing lines: after the pause four lines have
  // scrolled away, and the pause line is gone.
  EXPECT_EQ(g.rowText(0), padded(kSeparator));
  EXPECT_EQ(g.rowText(1),
            padded("/showsterm           " + kBarText + " Show all the Sterm Memory."));
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(g.rowText(row).find("Command:"), std::string::npos);
    EXPECT_EQ(g.rowText(row).find("/showlearn"), std::string::npos);
  }
  EXPECT_EQ(commandsShown(g, 1, 19),
            (std::vector<std::string>{"/showsterm", "/sleep", "/stats", "/sterm", "/time",
                                      "/forgetsterm", "/about"}));
  EXPECT_EQ(g.rowText(18), padded(kSeparator));
  // Stood on row 23 at the pause and is now four rows higher. The 28 lines and the cursor's row
  // below them need 29 rows, and the screen has 25.
  EXPECT_EQ(g.rowText(19), padded("That's all of the Commands and help."));
  EXPECT_EQ(g.rowText(20), padded("Try man mervo for deeper"));
  EXPECT_EQ(g.rowText(21), padded("detail on a few of the commands."));
  EXPECT_EQ(g.rowText(22), padded(""));
  EXPECT_EQ(g.rowText(23), padded("Press a key.."));
  EXPECT_EQ(g.rowText(24), padded(""));
  EXPECT_EQ(g.at(1, 0).fg, 14);
  EXPECT_EQ(g.at(19, 0).fg, 10);
  EXPECT_EQ(g.at(23, 0).fg, 10);
}

TEST(HelpPagesKeys, EachPageWaitsForItsOwnKey) {
  RecordingServices r;
  r.terminal.press('a');
  r.terminal.press('b');
  r.terminal.press('c');
  // Three keys carry the program past pages 1 and 2 and the pause. The fourth wait finds no key
  // and throws, but its screen was already saved, which is why four grids are counted.
  EXPECT_THROW(showHelpPages(r.services), ScriptExhausted);  // the third page still waits
  EXPECT_EQ(r.terminal.grids.size(), 4u);
}

// On 24 rows the pause comes a line earlier, with the whole table shown.
TEST(HelpPagesKeys, OnTwentyFourRowsPageThreePausesAfterItsTable) {
  RecordingServices r;
  r.terminal.setSize(24, 80);
  r.console.clear(platform::Role::speech);
  for (int i = 0; i < 4; ++i) r.terminal.press('a');
  showHelpPages(r.services);
  ASSERT_EQ(r.terminal.grids.size(), 4u);
  const CellGrid& p = r.terminal.grids[2];
  // Fatal, because the row numbers below take row 23 to be the last one.
  ASSERT_EQ(p.rows(), 24);
  EXPECT_EQ(p.rowText(0).substr(0, 8), "Command:");
  EXPECT_EQ(p.rowText(22), padded(kSeparator));
  EXPECT_EQ(p.rowText(21).substr(0, 6), "/about");
  EXPECT_EQ(p.rowText(23), padded("---- <more> ----"));
  const CellGrid& g = r.terminal.grids[3];
  // One row higher than on 25 rows: the same 29 rows are needed, so five lines scroll away and row
  // 23 becomes row 18.
  EXPECT_EQ(g.rowText(18), padded("That's all of the Commands and help."));
  EXPECT_EQ(g.rowText(22), padded("Press a key.."));
  EXPECT_EQ(g.rowText(23), padded(""));
  for (int page : {0, 1}) EXPECT_EQ(r.terminal.grids[page].rows(), 24);
}

}  // namespace
