// kavi on its own in a pseudo-terminal: each mode word, each start check,
// and "default" left in kavi.cfg after every run.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>

#include "tests/e2e/cpu_share.h"
#include "tests/e2e/harness.h"
#include "tests/support/screen_text.h"

namespace mervo::e2e {
namespace {

// Runs the kavi binary alone in a pseudo-terminal, one folder per test. The fixture writes the
// profile, a test picks the mode word in kavi.cfg, and the session then checks rows and colours
// and sends the keys that move kavi on. Runs finish with the same check: the exit status, then
// kavi.cfg holding exactly the text below, quotes and CR LF included. Tests that measure processor
// time do so after that check, because a child's time is counted only once it has been waited for.
const std::string kDefault = "\"default\"\r\n";

// The hh:mm:ss after the label, when the row holds it whole.
std::optional<std::string> timeIn(const std::string& row, const std::string& label) {
  // A row shorter than the label compares unequal, so substr below never starts past its end.
  // "Started at: " has 12 characters, so the row needs at least 20.
  if (row.compare(0, label.size(), label) != 0 || row.size() < label.size() + 8)
    return std::nullopt;
  std::string t = row.substr(label.size(), 8);
  // Positions 2 and 5 must be colons and the rest digits: "09:4*:07" fails at position 4. Only the
  // form is checked, so "99:99:99" would pass. The cast keeps bytes above 127 from reaching
  // isdigit as negative values.
  for (std::size_t i = 0; i < 8; ++i)
    if (i % 3 == 2 ? t[i] != ':' : !std::isdigit(static_cast<unsigned char>(t[i])))
      return std::nullopt;
  return t;
}

struct Kavi : ::testing::Test {
  TempFolder dir;
  // Leaves kavi.cfg unwritten; the test for a missing mode file relies on that.
  void SetUp() override { dir.write("botsetup", record("Tom", 3, "ann", 30, 0, -12)); }
  void mode(const std::string& word) { dir.write("kavi.cfg", record(word.c_str())); }
  // A failed ASSERT here leaves only this helper, and the calling test goes on. The exit is
  // awaited first so that the file is read after kavi's last write.
  void expectEndsWithDefault(PtySession& s, int expected = 0) {
    auto status = s.waitExit();
    ASSERT_TRUE(status.has_value()) << s.screenUtf8();
    EXPECT_EQ(*status, expected);
    EXPECT_EQ(dir.read("kavi.cfg").value_or("(none)"), kDefault);
  }
};

TEST_F(Kavi, HelpPagesAdvanceWithKeys) {
  mode("help");
  PtySession s(KAVI_BIN, dir.path());
  ASSERT_TRUE(s.waitFor("/bothistory")) << s.screenUtf8();
  EXPECT_EQ(s.rowBytes(1).substr(0, 36), "Command:             \xB3 What it Does:");
  // 21 dashes put the cross in column 22, right under the bar of the heading row.
  EXPECT_EQ(s.rowBytes(2).substr(0, 23), std::string(21, '\xC4') + "\xC5\xC4");
  // Each of these characters takes three bytes in UTF-8, so nine bytes cover three columns.
  EXPECT_EQ(s.rowUtf8(2).substr(0, 9), "\u2500\u2500\u2500");
  EXPECT_EQ(s.foreground(1, 1), 14);
  ASSERT_TRUE(s.waitForRow(20, "Press a key to see more.."));
  EXPECT_EQ(s.foreground(20, 1), 15);
  s.send("x");
  ASSERT_TRUE(s.waitFor("/forgetlearn")) << s.screenUtf8();
  // Checked only after the new page has shown its own text, so a short wait is enough to show that
  // the old page is gone.
  EXPECT_FALSE(s.waitFor("/bothistory", 100));
  s.send(" ");
  // The last page pauses before its first line would scroll away.
  ASSERT_TRUE(s.waitForRow(25, "---- <more> ----")) << s.screenUtf8();
  EXPECT_EQ(s.rowBytes(1).substr(0, 36), "Command:             \xB3 What it Does:");
  EXPECT_TRUE(s.waitFor("/showlearn", 100));
  s.send(" ");
  ASSERT_TRUE(s.waitForRow(24, "Press a key..")) << s.screenUtf8();
  EXPECT_TRUE(s.waitForRow(20, "That's all of the Commands and help."));
  EXPECT_FALSE(s.waitFor("/showlearn", 100));  // read, then scrolled off the top
  EXPECT_TRUE(s.waitFor("/about"));
  EXPECT_TRUE(s.running());
  s.send("\r");
  expectEndsWithDefault(s);
}

TEST_F(Kavi, AboutScreenRunsItsStagesUntilKeysAndStaysLight) {
  mode("about");
  const double cpuBefore = childCpuSeconds();
  const double wallBefore = wallSeconds();
  PtySession s(KAVI_BIN, dir.path());
  s.settle(2000);  // the animation
  EXPECT_TRUE(s.running());
  EXPECT_FALSE(s.waitFor("MERVO ver 1.0", 100));
  s.send("a");
  ASSERT_TRUE(s.waitFor("MERVO ver 1.0")) << s.screenUtf8();
  EXPECT_TRUE(s.waitFor("(Be creative with MERVO)"));
  EXPECT_TRUE(s.waitFor("Contact: see REPORTING BUGS in man mervo"));
  EXPECT_TRUE(s.waitFor("/usr/share/doc/mervo/ <--- Check for Updates on MERVO."));
  EXPECT_EQ(s.foreground(1, 1), 10);
  s.settle(1000);  // the name runs along row 15
  EXPECT_FALSE(mervo::testing::blank(s.rowUtf8(15))) << s.screenUtf8();
  s.send("b");
  expectEndsWithDefault(s);  // after the closing sweep
  // Subtracting the earlier reading removes children of tests that ran before in the same process.
  const double cpu = childCpuSeconds() - cpuBefore;
  const double wall = wallSeconds() - wallBefore;
  // The skip returns from the test body, so it has to stand after every other check.
  SKIP_CPU_CHECKS_WHEN_SANITIZED();
  EXPECT_LT(cpu, wall / 5) << cpu << "s of CPU in " << wall << "s";
}

TEST_F(Kavi, SleepScreenShowsTheBotAndTheClockUntilAKey) {
  mode("sleep");
  const double cpuBefore = childCpuSeconds();
  const double wallBefore = wallSeconds();
  PtySession s(KAVI_BIN, dir.path());
  // The wandering mark may erase a letter of these rows from its first frame on.
  ASSERT_TRUE(waitForRowLike(s, 1, "Tom is sleeping...Shhh..", 2)) << s.screenUtf8();
  EXPECT_TRUE(waitForRowLike(s, 3, "Press a key to wake it up..", 2)) << s.screenUtf8();
  EXPECT_TRUE(s.waitFor("Started at: "));
  ASSERT_TRUE(s.waitFor("Time now: "));
  // The mark may stand on the clock lines at any moment, so the times are
  // sampled and only the samples it leaves whole count.
  std::set<std::string> startTimes, clockTimes;
  // 22 samples 100 ms apart span about two seconds, enough for a clock in seconds to change even
  // when some samples are lost.
  for (int i = 0; i < 22; ++i) {
    if (auto t = timeIn(s.rowUtf8(5), "Started at: ")) startTimes.insert(*t);
    if (auto t = timeIn(s.rowUtf8(6), "Time now: ")) clockTimes.insert(*t);
    s.settle(100);
  }
  // The set folds equal samples into one. A size of 0, when no sample was whole, fails too.
  EXPECT_EQ(startTimes.size(), 1u);  // taken once
  EXPECT_GE(clockTimes.size(), 2u);  // the clock runs
  EXPECT_TRUE(s.running());
  s.send("k");
  expectEndsWithDefault(s);
  SKIP_CPU_CHECKS_WHEN_SANITIZED();
  EXPECT_LT(childCpuSeconds() - cpuBefore, (wallSeconds() - wallBefore) / 20);
}

TEST_F(Kavi, DefaultModeShowsTheLostMessage) {
  mode("default");
  PtySession s(KAVI_BIN, dir.path());
  ASSERT_TRUE(s.waitForRow(1, "Hello..I think your lost..run mervo")) << s.screenUtf8();
  ASSERT_TRUE(s.waitForRow(3, "(Type /help if you need help with Mervo."));
  EXPECT_EQ(s.foreground(3, 1), 4);
  s.send("q");
  expectEndsWithDefault(s);
}

TEST_F(Kavi, ErrorScreensForAMissingProfileOrModeFile) {
  {
    TempFolder empty;
    PtySession s(KAVI_BIN, empty.path());
    ASSERT_TRUE(s.waitForRow(1, "Unable to open the botsetup file.")) << s.screenUtf8();
    EXPECT_TRUE(s.waitForRow(3, "Run mervo-setup to try and fix the error."));
    EXPECT_TRUE(s.waitForRow(5, "<Press a key>"));
    s.send("q");
    EXPECT_EQ(s.waitExit(), 1);
    // Checked by hand because the fixture's helper reads the other folder. kavi.cfg did not exist
    // here before the run.
    EXPECT_EQ(empty.read("kavi.cfg").value_or("(none)"), kDefault);
  }
  PtySession s(KAVI_BIN, dir.path());  // botsetup but no kavi.cfg
  ASSERT_TRUE(s.waitForRow(1, "Unable to open kavi.cfg")) << s.screenUtf8();
  s.send("q");
  expectEndsWithDefault(s, 1);
}

TEST_F(Kavi, SecondStartAfterHelpShowsTheLostMessage) {
  mode("help");
  {
    PtySession s(KAVI_BIN, dir.path());
    ASSERT_TRUE(s.waitFor("/bothistory")) << s.screenUtf8();
    // Four keys, as many as the help test needs to reach the end.
    for (const char* key : {"a", "b", "m", "c"}) {
      s.settle(100);
      s.send(key);
    }
    expectEndsWithDefault(s);
  }
  // The mode word is not written again: this start reads what the first run left.
  PtySession s(KAVI_BIN, dir.path());
  ASSERT_TRUE(s.waitForRow(1, "Hello..I think your lost..run mervo")) << s.screenUtf8();
  s.send("q");
  expectEndsWithDefault(s);
}

}  // namespace
}  // namespace mervo::e2e
