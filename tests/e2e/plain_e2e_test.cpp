// Plain mode run for real: the three programs with their standard streams
// on pipes (and once in a terminal that cannot carry the full screen).
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/chat_session.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/pipes.h"

using namespace mervo::e2e;

namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The names in the folder, sorted.
std::vector<std::string> entriesOf(const TempFolder& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What every stream of lines holds to: text and line feeds only, no line
// with trailing blanks, no two blank lines in a row, none at either end,
// and a line feed at the end.
void expectCleanLines(const std::string& out) {
  EXPECT_EQ(controlByte(out), "") << out;
  EXPECT_EQ(out.find("\n\n\n"), std::string::npos) << out;
  EXPECT_NE(out.rfind("\n\n", 0), 0u) << out;
  if (out.empty()) return;
  EXPECT_NE(out.front(), '\n') << out;
  EXPECT_EQ(out.back(), '\n') << out;
  EXPECT_FALSE(out.size() > 1 && out[out.size() - 2] == '\n') << out;
  for (const std::string& line : linesOf(out))
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "[" << line << "]";
}

struct Bot {
  TempFolder dir;
  Bot() { dir.write("botsetup", kProfile); }
  PipeRun chat(std::string_view input, PipeOptions options = {}) {
    options.args.insert(options.args.begin(), "--plain");
    PipeRun run = runWithInput(MERVO_BIN, dir.path(), input, options);
    expectCleanLines(run.out);
    return run;
  }
};

}  // namespace

TEST(PlainMode, AShortConversationIsOneLineATurn) {
  Bot bot;
  PipeRun run = bot.chat("ann\nhello there\nbye\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The question, the greeting, the reply and the farewell, each a bot line.
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_EQ(lines[0].rfind("<Tom> ", 0), 0u) << run.out;
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].rfind("<tom>", 0), 0u) << run.out;
  for (const char* screenOnly : {"Loading..", "Processing..", "Type /help", "Sterm:", "MERVO",
                                 "<You>", "First name", "Unloading"})
    EXPECT_FALSE(has(run.out, screenOnly)) << screenOnly;
  EXPECT_TRUE(bot.dir.exists("timedate"));
  EXPECT_EQ(bot.dir.read("kavi.cfg"), "\"help\"\r\n");
}

TEST(PlainMode, TeachingListingAndForgettingWorkAsLines) {
  Bot bot;
  PipeRun run = bot.chat(
      "ann\n/sterm\ncat\nmeow\ncat\n/learn\nrex\nmy dog\nwho is rex\n/showsterm\n/showlearn\n"
      "/forgetsterm\n1\ny\n/showsterm\n/exit\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string& out = run.out;
  for (const char* part : {"\n<tom> What should I hold in my short-term-memory? (Word or Phrase)\n"
                           "<tom> How should I reply to that? (Word or Phrase)\n",
                           "\n<tom> meow\n", "\n<tom> Learn what/who?\nrex is....\n",
                           "\n<tom> All my sterm memory...\n\n 1 Input:cat\n 1 Output:meow\n"
                           "-------------------------- <Done> -----------------------------\n",
                           "\n<tom> I have learned the following..\n 1 : rex\n",
                           "\n 1 Input: cat\n 1 Output: meow\n\n", "Remove Above Sterm? (y-n) ?\n",
                           "\nNo sterm in memory....\n"})
    EXPECT_TRUE(has(out, part)) << "lacks [" << part << "] in\n" << out;
  EXPECT_FALSE(has(out, "Press")) << out;
  EXPECT_FALSE(has(out, "<more>")) << out;
  EXPECT_FALSE(bot.dir.exists("sterm.s"));
  EXPECT_TRUE(has(bot.dir.read("learn.cfg").value_or(""), "\"rex\",\"my dog\""));
}

// Each command and what it does as one line of text: no column marks or
// rules, which a screen reader would speak, in either charset.
TEST(PlainMode, HelpPrintsTheThreePagesThroughKaviAsText) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    Bot bot;
    PipeRun run = bot.chat("ann\n/help\n/exit\n", {.locale = locale});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string& out = run.out;
    std::size_t at = 0;
    for (const char* part :
         {"\n/bothistory: Shows everything the bot has said to you.\n",
          "\n/eraselearn: Deletes all the bots memory that you have created using the /learn "
          "command.\n\n",
          "\n/exit: Exits the program.\n",
          "\n/forgetlearn: Forgets(deletes) something you taught MERVO using the /learn command.\n",
          "\n/about: Tells about MERVO. With some high class GFX\n",
          "That's all of the Commands and help.", "<tom> Did you find what you needed?"}) {
      at = out.find(part, at);
      ASSERT_NE(at, std::string::npos) << part << " in order in\n" << out;
    }
    EXPECT_FALSE(has(out, "Press a key")) << out;
    EXPECT_FALSE(has(out, "Command:")) << out;
    EXPECT_FALSE(has(out, "\xE2\x94")) << out;  // box drawing
    EXPECT_EQ(out.find('|'), std::string::npos) << out;
    EXPECT_FALSE(has(out, "---")) << out;
    EXPECT_EQ(bot.dir.read("kavi.cfg"), "\"default\"\r\n");
  }
}

namespace {

// The lines of the first example block (.nf to .fi) after `after` in the
// manual page's source, as the page shows them.
std::string manExample(const std::string& after) {
  std::ifstream page(MERVO_MAN_PAGE);
  std::stringstream all;
  all << page.rdbuf();
  const std::string source = all.str();
  const std::size_t at = source.find(after);
  if (at == std::string::npos) return "";
  const std::size_t begin = source.find(".nf\n", at);
  const std::size_t end = source.find(".fi\n", begin);
  if (begin == std::string::npos || end == std::string::npos) return "";
  std::string text = source.substr(begin + 4, end - begin - 4), shown;
  const std::pair<std::string, std::string> escapes[] = {
      {"\\-", "-"}, {"\\e", "\\"}, {"\\(aq", "'"}, {"\\&", ""}};
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [escape, plain] : escapes)
      if (text.compare(i, escape.size(), escape) == 0) {
        shown += plain;
        i += escape.size();
        replaced = true;
        break;
      }
    if (!replaced) shown += text[i++];
  }
  return shown;
}

}  // namespace

// The manual's bridge, as the page gives it, in a folder where a saved
// conversation comes back first: every line mervo writes reaches the room,
// in order, and the end of input ends it all.
TEST(PlainMode, TheManualsBridgeForwardsEveryLineAsItComes) {
  const std::string script = manExample("A small bridge over two FIFOs");
  ASSERT_NE(script.find("mkfifo in out"), std::string::npos) << script;
  Bot bot;
  std::string history;
  for (int i = 1; i <= 12; ++i)
    history +=
        record("b" + std::to_string(i), "u" + std::to_string(i), 12, "09:08:07", "01-02-2025");
  bot.dir.write("ann.h", history);
  PipeSession sh("/bin/sh", bot.dir.path(), {.args = {"-c", script}});
  sh.closeInput();
  ASSERT_EQ(sh.waitExit(15000), 0) << sh.out() << sh.err();
  EXPECT_EQ(sh.err(), "");
  const std::vector<std::string> lines = linesOf(sh.out());
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("to the room: ", 0), 0u) << line;
  const std::string out = sh.out();
  std::size_t at = 0;
  for (const char* part :
       {"to the room: <Tom> ", "to the room: Time was: 09:08:07  Date was: 01-02-2025\n",
        "to the room:  1 I Said: b1\n", "to the room:  12 You Replied: u12\n",
        "to the room: -------------------------- <Done> ---"}) {
    at = out.find(part, at);
    ASSERT_NE(at, std::string::npos) << part << " in order in\n" << out;
  }
  // After the recall: the greeting, the reply to the line and the farewell.
  const std::size_t done = out.find("<Done>");
  int botLines = 0;
  for (std::size_t p = out.find("\nto the room: <", done); p != std::string::npos;
       p = out.find("\nto the room: <", p + 1))
    ++botLines;
  EXPECT_GE(botLines, 3) << out;
  // A reply may be empty ("<tom>", no blank at the end), and a farewell
  // may repeat it.
  EXPECT_EQ(lines.back().rfind("to the room: <tom>", 0), 0u) << out;
  EXPECT_TRUE(bot.dir.exists("timedate"));
}

TEST(PlainMode, AboutAndSleepPrintTheirTextsOnce) {
  Bot bot;
  PipeRun run = bot.chat("ann\n/about\n/sleep\n/exit\n");
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* part :
       {"\nMERVO ver 1.0\n-------------\n\nWritten by:\n", "(Be creative with MERVO)\n",
        " is sleeping...Shhh..\nStarted at: ", "\nTime now: "})
    EXPECT_TRUE(has(run.out, part)) << part << " in\n" << run.out;
  EXPECT_EQ(run.out.find("Time now: "), run.out.rfind("Time now: "));
  EXPECT_FALSE(has(run.out, "Press a key")) << run.out;
}

TEST(PlainMode, InputEndingInACommandLeavesItAsAnEmptyAnswerAndEndsTheChat) {
  struct Case {
    const char* input;
    const char* says;
  };
  const Case cases[] = {
      {"ann\n/sterm\ncat", "<tom> How should I reply to that? (Word or Phrase)\n<tom>"},
      {"ann\n/forgetsterm", "<tom> I have not learned anything with the /sterm command.\n"},
      // A profile is changed whole or not at all: the one being typed is
      // dropped, and the end saves the profile as it was.
      {"ann\n/changestats\nBob\n", "New Bot Age:\nMasters Name:\nMasters Age:\n<tom>"},
      {"", "<Tom> "},
  };
  for (const Case& c : cases) {
    Bot bot;
    PipeRun run = bot.chat(c.input);
    EXPECT_EQ(run.status, 0) << c.input << run.err;
    EXPECT_TRUE(has(run.out, c.says)) << c.input << " gave\n" << run.out;
    EXPECT_TRUE(bot.dir.exists("timedate")) << c.input;
    if (has(c.input, "Bob")) {
      EXPECT_FALSE(has(run.out, "Settings Saved.")) << run.out;
      EXPECT_EQ(run.err, "Input ended before the last answer: the profile is left as it was.\n");
      EXPECT_EQ(bot.dir.read("botsetup").value_or("").substr(0, 16), "\"tom\",3,\"ann\",30")
          << run.out;
    }
  }
}

TEST(PlainMode, ASecondCopyInTheFolderIsRefused) {
  Bot bot;
  PipeSession first(MERVO_BIN, bot.dir.path(), {.args = {"--plain"}});
  ASSERT_TRUE(first.waitForOut("<Tom> "));
  PipeRun second = runWithInput(MERVO_BIN, bot.dir.path(), "ann\nhello\n", {.args = {"--plain"}});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_TRUE(has(second.err, "another mervo is already running in this folder")) << second.err;
  first.closeInput();
  EXPECT_EQ(first.waitExit(), 0);
}

TEST(PlainMode, SigtermWhileWaitingForALineSavesAndEnds) {
  Bot bot;
  PipeSession s(MERVO_BIN, bot.dir.path(), {.args = {"--plain"}});
  s.send("ann\n/sterm\ncat\nmeow\n");
  const std::string asked = "(Word or Phrase)\n<tom> ";
  ASSERT_TRUE(s.waitForOut("How should I reply to that? " + asked)) << s.out();
  // The turn's reply, whatever its length, ends its line.
  const std::size_t replyStart = s.out().find("reply to that? " + asked) + 15 + asked.size();
  ASSERT_TRUE(s.waitForOut("\n", replyStart)) << s.out();
  s.signal(SIGTERM);
  EXPECT_EQ(s.waitExit(), 128 + SIGTERM);
  EXPECT_TRUE(has(bot.dir.read("sterm.s").value_or(""), "\"cat\""));
  EXPECT_TRUE(bot.dir.exists("timedate"));
}

TEST(PlainMode, InputIsDecodedAsUtfEightAndLongLinesAreCut) {
  struct Case {
    const char* locale;
    std::string typed, listed;
  };
  const std::string longLine(100 * 1024, 'x');
  // clang-format off
  const Case cases[] = {
      {"C.UTF-8", "caf\xC3\xA9 ab\xFF" "cd", "caf\xC3\xA9 ab?cd"},
      // Well-formed UTF-8 is taken as such in every locale.
      {"C", "caf\xC3\xA9 ab\xFF" "cd", "cafe ab?cd"},
      // DEL is no character in either charset.
      {"C", "ab\x7F" "cd\x7F", "abcd"},
      {"C.UTF-8", "ab\x7F" "cd\x7F", "abcd"},
      // Characters of the console's control bytes are text; marks plain.
      {"C.UTF-8", "ab♪cd I’m fine", "ab*cd I'm fine"},
      {"C.UTF-8", longLine, std::string(255, 'x')},
  };
  // clang-format on
  for (const Case& c : cases) {
    Bot bot;
    PipeRun run = bot.chat("ann\n" + c.typed + "\n/history\n/exit\n", {.locale = c.locale});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, "\n 1 : " + c.listed + "\n")) << c.locale << "\n"
                                                           << run.out.substr(0, 2000);
    if (std::string(c.locale) == "C") {
      for (unsigned char b : run.out) EXPECT_LT(b, 0x80) << "not ASCII";
    }
  }
}

TEST(PlainMode, RunsetupReadsItsAnswersFromTheNextLines) {
  // From a pipe and from a file: neither mervo nor mervo-setup reads ahead.
  for (bool fromFile : {false, true}) {
    Bot bot;
    TempFolder inputs;
    const std::string input = "ann\n/runsetup\nBob\n4\n\n31\nhello\n/exit\n";
    PipeOptions options;
    if (fromFile) {
      inputs.write("in", input);
      options.inputFile = inputs.path() + "/in";
    }
    PipeRun run = bot.chat(fromFile ? "" : input, options);
    EXPECT_EQ(run.status, 0) << run.err;
    // The chat keeps the bot's name in lower case; the score is the chat's.
    EXPECT_EQ(bot.dir.read("botsetup").value_or("").rfind("\"bob\",4,\"ann\",31,", 0), 0u)
        << fromFile;
    EXPECT_TRUE(has(run.out, "Bot's name [Tom]:\nBot's age [3]:\nMaster's first name [ann]:\n"))
        << run.out;
    EXPECT_TRUE(has(run.out, "Bots Name: Bob\n")) << run.out;
    // "hello" came back to mervo and was answered before the farewell.
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("<bob>", 0), 0u) << run.out;
  }
}

TEST(PlainMode, SetupWritesTheProfileFromLinesAndNothingWhenThemRunOut) {
  struct Case {
    const char* input;
    int status;
    std::optional<std::string> profile;
  };
  const Case cases[] = {
      {"Tom\n3\nann\n30\n", 0, record("Tom", 3, "ann", 30, 0, 0)},
      {"\n\nAnn\n\n", 0, record("Mervo", 1, "ann", 30, 0, 0)},
      {"Łukasz♪\n3\nAnn\n30\n", 0, record("Lukasz*", 3, "ann", 30, 0, 0)},
      {"Tom\n3\nann\n", 1, std::nullopt},
      {"", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    PipeRun run = runWithInput(SETUP_BIN, dir.path(), c.input, {.args = {"--plain"}});
    expectCleanLines(run.out);
    EXPECT_EQ(run.status, c.status) << c.input << run.err;
    EXPECT_EQ(dir.read("botsetup"), c.profile) << c.input;
    EXPECT_FALSE(has(run.out, "Press a key")) << run.out;
    if (c.status != 0) {
      EXPECT_TRUE(has(run.err, "botsetup is left as it was")) << run.err;
      // Nothing written, nothing left behind.
      EXPECT_EQ(entriesOf(dir), std::vector<std::string>{}) << c.input;
    }
  }
  // A lock file that was there before stays.
  TempFolder dir;
  dir.write(".mervo.lock", "");
  PipeRun run = runWithInput(SETUP_BIN, dir.path(), "Tom\n", {.args = {"--plain"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(entriesOf(dir), std::vector<std::string>{".mervo.lock"});
}

// The folder and what to do are told on standard error; the start that ends
// there creates no file (no lock file, no kavi.cfg).
TEST(PlainMode, AMissingOrEmptyProfileIsToldWithItsFolderAndLeavesNoFile) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty" : "missing");
    TempFolder dir;
    if (empty) dir.write("botsetup", "");
    PipeRun run = runWithInput(MERVO_BIN, dir.path(), "ann\n", {.args = {"--plain"}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::string file = dir.path() + "/botsetup";
    EXPECT_EQ(run.err,
              "mervo: cannot start: " + (empty ? file + " is empty" : "there is no " + file) +
                  "\nmervo: run mervo-setup in " + dir.path() +
                  " to make a profile there, or mervo -C DIR for a folder DIR that has one\n");
    EXPECT_EQ(entriesOf(dir),
              empty ? std::vector<std::string>{"botsetup"} : std::vector<std::string>{});
  }
}

// Such a start reads none of its input: lines sent once it has ended are
// lost, and the test run that sent them goes on.
TEST(PlainMode, LinesSentAfterAStartWithoutProfileAreLost) {
  TempFolder dir;
  PipeSession s(MERVO_BIN, dir.path(), {.args = {"--plain"}});
  EXPECT_EQ(s.waitExit(), 1);
  s.send("ann\nhello\n");
  EXPECT_TRUE(has(s.err(), "cannot start")) << s.err();
}

TEST(PlainMode, AFileThatCannotBeSavedIsToldOnStandardError) {
  Bot bot;
  // A full disk: no file may grow past 0 bytes, while the pipes go on.
  PipeOptions fullDisk{.beforeExec = [] {
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
  }};
  PipeRun run = bot.chat("ann\n/learn\nrex\nmy dog\nhello\n/exit\n", fullDisk);
  // A status of its own tells a script that something was lost.
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(has(run.err, "learn.cfg")) << run.err;
  EXPECT_FALSE(has(run.out, "learn.cfg")) << run.out;
  EXPECT_FALSE(has(run.out, "Press a key")) << run.out;
}

TEST(PlainMode, ASeededRunGivesTheGoldenTranscript) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  dir.write("timedate", record("10:20:30", "01-02-2026"));
  const std::string input =
      "ann\nhello there\nwhat is your name\ni like cheese\n/sterm\nrain\nI love rain\nrain\n"
      "/learn\nrex\nmy dog\n/showlearn\n/stats\n/coloron\n/coloroff\n/history\ntell me a "
      "story\nbye\n";
  PipeRun run = runWithInput(MERVO_BIN, dir.path(), input, {.args = {"--plain", "--seed", "7"}});
  EXPECT_EQ(run.status, 0) << run.err;
  expectCleanLines(run.out);
  const std::string path = std::string(GOLDEN_DIR) + "/plain_transcript.txt";
  if (std::getenv("MERVO_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << run.out;
  std::ifstream golden(path, std::ios::binary);
  ASSERT_TRUE(golden) << path;
  std::ostringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(run.out, expected.str());
}

TEST(PlainMode, ADumbTerminalGetsTheLinesWithPromptsAndNoEscapes) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  SessionOptions options;
  options.term = "dumb";
  PtySession s(MERVO_BIN, dir.path(), options);
  ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
  s.send("ann\r");
  ASSERT_TRUE(s.waitFor("<You> ")) << s.screenUtf8();
  s.send("bye\r");
  EXPECT_EQ(s.waitExit(), 0);
  s.settle(100);
  EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << s.output();
  EXPECT_TRUE(has(s.output(), "** First name: ann\r\n<tom> ")) << s.output();
  EXPECT_TRUE(has(s.output(), "<You> bye\r\n<tom> ")) << s.output();
}

// Typed lines come one a read, so /runsetup hands the terminal itself to
// mervo-setup, which then shows its prompts.
TEST(PlainMode, RunsetupOnADumbTerminalGetsTheTerminal) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  SessionOptions options;
  options.term = "dumb";
  PtySession s(MERVO_BIN, dir.path(), options);
  ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
  s.send("ann\r");
  ASSERT_TRUE(s.waitFor("<You> ")) << s.screenUtf8();
  s.send("/runsetup\r");
  ASSERT_TRUE(s.waitFor("Bot's name [Tom]: ")) << s.screenUtf8();
  s.send("Bob\r\r\r\r");
  ASSERT_TRUE(s.waitFor("Bots Name: Bob")) << s.screenUtf8();
  s.send("bye\r");
  EXPECT_EQ(s.waitExit(), 0);
  s.settle(100);
  // The terminal's echo ends the prompt's line, as it does for a person.
  EXPECT_TRUE(has(s.output(), "Bot's name [Tom]: Bob\r\n")) << s.output();
  EXPECT_EQ(dir.read("botsetup").value_or("").rfind("\"bob\",3,\"ann\",30,", 0), 0u)
      << *dir.read("botsetup");
}
