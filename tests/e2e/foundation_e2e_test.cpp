// The real mervo in a pseudo-terminal: start-up, the first turn, the
// farewell, the history file and its recall, and a terminal that is too
// small.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {
namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, -12);

std::string repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<std::string> lines(const std::string& data) {
  std::vector<std::string> out;
  std::size_t start = 0, end;
  while ((end = data.find("\r\n", start)) != std::string::npos) {
    out.push_back(data.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

TEST(Foundation, WithoutAProfileItAsksForSetupAndEnds) {
  TempFolder dir;
  PtySession s(MERVO_BIN, dir.path());
  ASSERT_TRUE(s.waitForRow(4, "<Press a key>")) << s.screenUtf8();
  EXPECT_EQ(s.rowTrimmed(1), "Loading..");
  EXPECT_EQ(s.rowTrimmed(2), "Error loading botsetup file.  Run mervo-setup.");
  EXPECT_EQ(s.rowTrimmed(3), "");
  EXPECT_EQ(s.foreground(2, 1), 10);
  EXPECT_EQ(s.foreground(4, 1), 10);
  EXPECT_TRUE(s.running());

  s.send("x");
  EXPECT_EQ(s.waitExit(), 1);
  // Once the screen is given back, the words stay on the terminal.
  const std::string told = "mervo: cannot start: there is no " + dir.path() + "/botsetup\r\n" +
                           "mervo: run mervo-setup in " + dir.path() + " to make a profile there,";
  const std::string& out = s.output();
  ASSERT_NE(out.find(told), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b', out.find(told)), std::string::npos) << "drawn over after it";
  // A start that ends there makes no file at all.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Foundation, FirstRunReachesTheTurnScreenAndExitWritesTheFiles) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PtySession s(MERVO_BIN, dir.path());

  ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
  EXPECT_EQ(s.rowBytes(1).substr(0, 59), "\xDA" + repeat("\xC4", 57) + "\xBF");
  EXPECT_EQ(s.rowTrimmed(5).substr(0, 47), "\xB3   **** Type /help to get help with Mervo ****");
  EXPECT_EQ(s.rowBytes(9).substr(0, 6), "<Tom> ");
  EXPECT_EQ(s.foreground(9, 1), 15);
  EXPECT_EQ(s.foreground(11, 1), 10);

  s.sendLine("Bob");
  ASSERT_TRUE(s.waitForRow(9, "<You>")) << s.screenUtf8();
  // The banner, its counters, the greeting and the prompt, in their colours.
  EXPECT_EQ(s.rowBytes(1).substr(0, 17), "\xDA" + repeat("\xC4", 14) + "\xC2\xC4");
  EXPECT_EQ(s.rowBytes(1).substr(59, 15), "\xBF Type /help to");
  EXPECT_EQ(s.rowBytes(5).substr(0, 60),
            "\xC0" + repeat("\xC4", 14) + "\xC1" + repeat("\xC4", 43) + "\xD9");
  EXPECT_EQ(s.rowBytes(3).substr(17, 26), "Sterm: 0      Learned:  0 ");
  EXPECT_EQ(s.foreground(1, 1), 3);
  EXPECT_EQ(s.foreground(3, 18), 9);
  EXPECT_EQ(s.rowBytes(7).substr(0, 6), "<tom> ");
  EXPECT_GT(s.rowTrimmed(7).size(), 6u) << "the greeting";
  EXPECT_EQ(s.foreground(7, 1), 14);
  EXPECT_EQ(s.foreground(7, 7), 14);
  EXPECT_EQ(s.foreground(9, 1), 10);
  EXPECT_EQ(s.background(9, 1), 0);

  // Typed UTF-8 becomes code page 437; what it lacks becomes "?"; Backspace
  // takes it all back.
  s.send("h\xC3\xA9llo\xD0\x96");  // Cyrillic Zhe has no form
  ASSERT_TRUE(s.waitForRow(9, "<You> h\x82llo?")) << s.screenUtf8();
  s.send(std::string(6, '\x7f'));
  ASSERT_TRUE(s.waitForRow(9, "<You>")) << s.screenUtf8();

  ASSERT_TRUE(leave(s));
  ASSERT_TRUE(dir.exists("botsetup"));
  // The name as the reply engine lower-cased it; the score moves with the
  // replies.
  EXPECT_TRUE(
      std::regex_match(*dir.read("botsetup"), std::regex("\"tom\",3,\"ann\",30,0,-?\\d+\r\n")))
      << *dir.read("botsetup");
  ASSERT_TRUE(dir.exists("timedate"));
  EXPECT_TRUE(std::regex_match(*dir.read("timedate"),
                               std::regex("\"\\d\\d:\\d\\d:\\d\\d\",\"\\d\\d-\\d\\d-\\d{4}\"\r\n")))
      << *dir.read("timedate");
  EXPECT_FALSE(dir.exists("bob.h"));  // fewer than 15 lines
}

TEST(Foundation, FifteenLinesAreRecalledAtTheNextStart) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  {
    PtySession s(MERVO_BIN, dir.path());
    ASSERT_TRUE(startAs(s, "Bob"));
    ASSERT_TRUE(s.waitForRow(9, "<You>")) << s.screenUtf8();  // no recall, the first turn
    for (int i = 1; i <= 14; ++i) ASSERT_TRUE(say(s, "zq" + std::to_string(i)));
    ASSERT_TRUE(leave(s));
  }
  ASSERT_TRUE(dir.exists("bob.h"));
  std::vector<std::string> records = lines(*dir.read("bob.h"));
  ASSERT_EQ(records.size(), 15u);
  std::smatch m;
  const std::regex tail(",15,\"(\\d\\d:\\d\\d:\\d\\d)\",\"(\\d\\d-\\d\\d-\\d{4})\"$");
  ASSERT_TRUE(std::regex_search(records[0], m, tail)) << records[0];
  const std::string time = m[1], date = m[2];
  for (int i = 0; i < 15; ++i) {
    EXPECT_TRUE(records[i].ends_with(",15,\"" + time + "\",\"" + date + "\"")) << records[i];
    const std::string typed = i < 14 ? "zq" + std::to_string(i + 1) : "exit";
    EXPECT_NE(records[i].find("\",\"" + typed + "\",15,"), std::string::npos) << records[i];
  }

  PtySession s(MERVO_BIN, dir.path());
  ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
  s.sendLine("bob");
  ASSERT_TRUE(s.waitFor("Time was: ")) << s.screenUtf8();
  EXPECT_EQ(s.rowTrimmed(1), "Time was: " + time + "  Date was: " + date);
  EXPECT_EQ(s.foreground(1, 1), 14);
  EXPECT_EQ(s.rowBytes(2).substr(0, 6), "<tom> ");
  EXPECT_EQ(s.foreground(2, 1), 3);
  // The two-second pause runs out (a key would end it and then stay for
  // the listing's first wait).

  ASSERT_TRUE(s.waitFor("---- <more> ----")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 1 You Replied: zq1")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 10 You Replied: zq10")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 10 I Said: "));
  EXPECT_FALSE(s.shows(" 11 I Said: "));
  s.send(" ");
  ASSERT_TRUE(s.waitFor("<Press any key to Continue>")) << s.screenUtf8();
  EXPECT_TRUE(s.shows(" 14 You Replied: zq14"));
  EXPECT_TRUE(s.shows(" 15 You Replied: exit"));
  EXPECT_TRUE(s.shows("-------------------------- <Done> -----------------------------"));
  s.send(" ");
  ASSERT_TRUE(s.waitForRow(9, "<You>")) << s.screenUtf8();
  ASSERT_TRUE(leave(s));
}

TEST(Foundation, ASmallTerminalAsksToBeEnlargedUntilItIs) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PtySession s(MERVO_BIN, dir.path(), 20, 60);
  ASSERT_TRUE(s.waitFor("MERVO needs a terminal of at least 80 columns and 24 rows."))
      << s.screenUtf8();
  EXPECT_TRUE(s.shows("Please enlarge this window."));
  EXPECT_FALSE(s.shows("First name"));

  s.resize(25, 80);
  ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
  EXPECT_EQ(s.rowBytes(1).substr(0, 59), "\xDA" + repeat("\xC4", 57) + "\xBF");
  EXPECT_FALSE(s.shows("enlarge"));

  s.resize(24, 79);
  ASSERT_TRUE(s.waitFor("MERVO needs a terminal of at least 80 columns")) << s.screenUtf8();
  s.resize(30, 100);
  ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
  EXPECT_EQ(s.rowBytes(6).substr(0, 59), "\xC0" + repeat("\xC4", 57) + "\xD9");
  EXPECT_EQ(s.rowTrimmed(26), "");

  // Keys were read all along: the name typed now leads to the first turn.
  s.sendLine("Bob");
  ASSERT_TRUE(s.waitForRow(9, "<You>")) << s.screenUtf8();
  ASSERT_TRUE(leave(s));
}

// The request, wrapped and centred to the terminal's width, read back as one
// text.
bool asksToBeEnlarged(const PtySession& s) {
  std::string shown;
  for (int r = 1; r <= s.rows(); ++r) {
    const std::string row = s.rowTrimmed(r);
    const std::size_t start = row.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    if (!shown.empty()) shown += ' ';
    shown.append(row, start);
  }
  return shown ==
         "MERVO needs a terminal of at least 80 columns and 24 rows. Please enlarge this window.";
}

// One dimension short is as small as both: at the start and after a resize.
TEST(Foundation, ATerminalShortOfRowsOrOfColumnsAloneAsksToBeEnlarged) {
  struct Size {
    int rows, cols;
  } sizes[] = {{23, 80}, {25, 79}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(MERVO_BIN, dir.path(), size.rows, size.cols);
    ASSERT_TRUE(s.waitUntil([&] { return asksToBeEnlarged(s); })) << s.screenUtf8();

    s.resize(25, 80);
    ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
    s.resize(size.rows, size.cols);
    ASSERT_TRUE(s.waitUntil([&] { return asksToBeEnlarged(s); })) << s.screenUtf8();
    EXPECT_FALSE(s.shows("First name"));

    s.resize(25, 80);
    ASSERT_TRUE(startAs(s, "Bob"));
    ASSERT_TRUE(leave(s));
  }
}

TEST(Foundation, CtrlCGivesTheTerminalBackBeforeTheProcessDies) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PtySession s(MERVO_BIN, dir.path());
  ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
  EXPECT_FALSE(s.lineMode());
  s.send("\x03");
  EXPECT_EQ(s.waitExit(), 128 + SIGINT);
  EXPECT_TRUE(s.lineMode());
}

}  // namespace
}  // namespace mervo::e2e
