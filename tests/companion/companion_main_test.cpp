/*
 * Runs companionMain against fake files, clock, random source and terminal, and judges it by its
 * exit status, the screens it showed and the word left in kavi.cfg. A test writes the files and
 * queues the keys before the run, because the program takes both from the fakes while it runs.
 * RecordingServices saves a grid whenever the terminal is shown something, so earlier screens can
 * still be looked at afterwards. Rows count from 1 on the live screen and from 0 on a saved grid:
 * row 24 here is rowText(23) there.
 */
#include <gtest/gtest.h>

#include "companion/companion.h"
#include "recording.h"

using namespace mervo;
using namespace mervo::platform;
using mervo::testing::padded;
using mervo::testing::RecordingServices;

namespace {

// What a run leaves in kavi.cfg when the file can be written: the word in double quotes, then CR
// LF. Tests compare it byte for byte, so a change of quoting or line end fails them too.
const std::string kDefaultRecord = "\"default\"\r\n";

struct Kavi : ::testing::Test {
  RecordingServices r;

  // Answers the exit status.
  int run() { return companionMain(r.services); }
  std::string modeFile() { return r.f.files.files.at("kavi.cfg"); }
  std::string row(int n) { return r.screen().rowText(n); }
};

TEST_F(Kavi, HelpShowsThePagesAndLeavesDefault) {
  r.profile("Tom", "ann");
  r.mode("help");
  r.terminal.press('a');
  r.terminal.press('b');
  r.terminal.press('m');  // the pause on the last page
  r.terminal.press('c');
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(r.terminal.grids.size(), 4u);  // one screen per key wait
  EXPECT_EQ(r.terminal.grids[0].rowText(0).substr(0, 8), "Command:");
  EXPECT_EQ(row(24), padded("Press a key.."));
  EXPECT_TRUE(r.terminal.keys.empty());
  EXPECT_EQ(modeFile(), kDefaultRecord);
}

// Mode words are matched exactly and whole; anything but the four known
// words shows the lost message, and so does "default" itself.
TEST_F(Kavi, UnknownAndDefaultModeWordsShowTheLostMessage) {
  // The near misses cover letter case ("HELP", "Help") and a trailing blank ("help "). Each word
  // gets services of its own, since a run rewrites kavi.cfg and uses up its keys.
  for (const char* word : {"default", "HELP", "Help", "help ", "sleepy", "xyzzy"}) {
    SCOPED_TRACE(word);
    RecordingServices fresh;
    fresh.profile("Tom", "ann");
    fresh.mode(word);
    fresh.terminal.press(' ');
    EXPECT_EQ(companionMain(fresh.services), 0);
    EXPECT_EQ(fresh.screen().rowText(1), padded("Hello..I think your lost..run mervo"));
    EXPECT_EQ(fresh.screen().rowText(2), padded(""));
    EXPECT_EQ(fresh.screen().rowText(3), padded("(Type /help if you need help with Mervo."));
    EXPECT_EQ(fresh.screen().cell(1, 1).fg, 7);
    EXPECT_EQ(fresh.screen().cell(3, 1).fg, 4);
    EXPECT_TRUE(fresh.terminal.keys.empty());
    EXPECT_EQ(fresh.f.files.files.at("kavi.cfg"), kDefaultRecord);
  }
}

TEST_F(Kavi, SleepShowsTheSleepScreen) {
  r.profile("Tom", "ann");
  r.mode("sleep");
  r.f.random.fallback = 0.5f;
  // Two pauses pass without a key before 'k' ends the screen. That is a fraction of a second, so
  // the start time still reads 12:00:00.
  r.terminal.expire();
  r.terminal.expire();
  r.terminal.press('k');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(row(1).substr(0, 24), "Tom is sleeping...Shhh..");
  EXPECT_EQ(row(5).substr(0, 20), "Started at: 12:00:00");
  EXPECT_TRUE(r.terminal.keys.empty());
  EXPECT_EQ(modeFile(), kDefaultRecord);
}

// True when a row of one of the grids begins with the text. An empty list gives false, and a row
// shorter than the text cannot match.
bool anyTextRowStarts(const std::vector<CellGrid>& grids, const std::string& text) {
  for (const CellGrid& g : grids)
    for (int row = 0; row < g.rows(); ++row)
      if (g.rowText(row).compare(0, text.size(), text) == 0) return true;
  return false;
}

TEST_F(Kavi, AboutRunsTheAnimationTextPageAndSweep) {
  r.profile("Tom", "ann");
  r.mode("about");
  r.f.random.fallback = 0.3f;  // below one half: the expanding rings
  for (int i = 0; i < 3; ++i) r.terminal.expire();
  r.terminal.press('x');  // ends the rings
  r.terminal.press('y');  // ends the text page at its first pause
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(r.terminal.keys.empty());
  EXPECT_EQ(row(1), padded(""));  // the text screen was never written
  // Searches all the saved grids, because the text page is neither the first nor the last thing
  // shown.
  EXPECT_TRUE(anyTextRowStarts(r.terminal.grids, "MERVO ver 1.0"));
  // The sweep blacks the page out, text included.
  EXPECT_FALSE(anyTextRowStarts({r.terminal.grids.back()}, "MERVO ver 1.0"));
  EXPECT_EQ(r.f.random.reseeds, 3);  // start, the rings' cycle, one marquee pause
  EXPECT_EQ(modeFile(), kDefaultRecord);
}

struct ErrorCase {
  const char* name;
  const char* botsetup;  // nullptr: no file
  // nullptr again means no file, while "" means a file that exists with nothing in it; both lead
  // to the same message.
  const char* kavi;
  std::string errorText;
};

TEST_F(Kavi, StartChecksShowTheErrorScreenAndLeaveDefault) {
  const std::string noProfile = "Unable to open the botsetup file.";
  const std::string noMode = "Unable to open kavi.cfg ";
  const ErrorCase cases[] = {
      {"no botsetup", nullptr, "\"help\"\r\n", noProfile},
      {"empty master name", "\"Tom\",3,\"\",30,0,0\r\n", "\"help\"\r\n", noProfile},
      {"empty bot name", "\"\",3,\"ann\",30,0,0\r\n", "\"help\"\r\n", noProfile},
      {"botsetup cut short", "\"Tom\",3\r\n", "\"help\"\r\n", noProfile},
      {"no botsetup, no kavi.cfg", nullptr, nullptr, noProfile},
      {"no kavi.cfg", "\"Tom\",3,\"ann\",30,0,0\r\n", nullptr, noMode},
      {"empty mode word", "\"Tom\",3,\"ann\",30,0,0\r\n", "\"\"\r\n", noMode},
      {"empty kavi.cfg", "\"Tom\",3,\"ann\",30,0,0\r\n", "", noMode},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingServices fresh;
    // Tests the pointer and not the text, so that "" still creates an empty file.
    if (c.botsetup) fresh.f.files.files["botsetup"] = c.botsetup;
    if (c.kavi) fresh.f.files.files["kavi.cfg"] = c.kavi;
    fresh.terminal.press('q');
    EXPECT_EQ(companionMain(fresh.services), 1);
    const Screen& s = fresh.screen();
    EXPECT_EQ(s.rowText(1), padded(c.errorText));
    EXPECT_EQ(s.rowText(2), padded(""));
    EXPECT_EQ(s.rowText(3), padded("Run mervo-setup to try and fix the error."));
    EXPECT_EQ(s.rowText(4), padded(""));
    EXPECT_EQ(s.rowText(5), padded("<Press a key>"));
    EXPECT_EQ(s.cell(1, 1).fg, 7);
    EXPECT_EQ(fresh.terminal.grids.size(), 1u);  // one key wait
    EXPECT_TRUE(fresh.terminal.keys.empty());
    // Holds for the cases without a kavi.cfg too: a failed start creates the file with the default
    // word.
    EXPECT_EQ(fresh.f.files.files.at("kavi.cfg"), kDefaultRecord);
    EXPECT_EQ(fresh.f.files.files.count("botsetup"), c.botsetup ? 1u : 0u);  // never written
  }
}

TEST_F(Kavi, SecondRunAfterHelpShowsTheLostMessage) {
  r.profile("Tom", "ann");
  r.mode("help");
  for (int i = 0; i < 4; ++i) r.terminal.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(row(24), padded("Press a key.."));

  RecordingServices again;
  // Hands the second run the files the first one left, botsetup included. The mode word it finds
  // is therefore "default", which shows the lost message and not the help pages again.
  again.f.files = r.f.files;
  again.terminal.press('a');
  EXPECT_EQ(companionMain(again.services), 0);
  EXPECT_EQ(again.screen().rowText(1), padded("Hello..I think your lost..run mervo"));
}

TEST_F(Kavi, EndsEvenWhenKaviCfgCannotBeWritten) {
  r.profile("Tom", "ann");
  r.mode("xyzzy");
  // Comes after mode(), which has to write kavi.cfg itself. The failed rewrite then shows as the
  // old word still in the file, with the exit status still 0.
  r.f.files.readOnly.push_back("kavi.cfg");
  r.terminal.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(modeFile(), "\"xyzzy\"\r\n");
}

}  // namespace
