// Plain input shared between programs, run for real through pipes and
// files: mervo-setup after another program's lines, mervo-setup started
// by /runsetup once or twice with a long input behind it, and problems
// told while standard error is closed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/pipes.h"

using namespace mervo::e2e;

namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The bot's lines ("<bob>" first, the name in any case) from byte `from`
// up to byte `to`.
int botLinesBetween(const std::string& out, std::size_t from, std::size_t to,
                    const std::string& name) {
  int lines = 0;
  for (std::size_t p = out.find("\n<", from); p != std::string::npos && p < to;
       p = out.find("\n<", p + 1)) {
    std::string head = out.substr(p + 2, name.size() + 1);
    for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (head == name + ">") ++lines;
  }
  return lines;
}

std::string profileIn(const TempFolder& dir) { return dir.read("botsetup").value_or("(none)"); }

}  // namespace

// A script that runs mervo-setup and then mervo on one input: mervo-setup
// takes its four answers and nothing after them, so mervo's first line is
// the name and the next is its first turn. A pipe is read a byte at a time;
// a file in blocks, with the offset set back to just past the last answer.
TEST(SharedInput, MervoGetsTheLinesAfterMervoSetupsAnswers) {
  const std::string input = "Bob\n4\nann\n31\nann\nhello there\n/history\n/stats\n/exit\n";
  for (const bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "from a file" : "from a pipe");
    TempFolder dir, inputs;
    PipeOptions options{.args = {"-c", "(mervo-setup --plain; mervo --plain)"}};
    if (fromFile) {
      inputs.write("answers", input);
      options.inputFile = inputs.path() + "/answers";
    }
    PipeSession sh("/bin/sh", dir.path(), options);
    if (!fromFile) sh.send(input);
    sh.closeInput();
    ASSERT_EQ(sh.waitExit(), 0) << sh.err();
    EXPECT_EQ(sh.err(), "");
    const std::string& out = sh.out();
    EXPECT_TRUE(has(out, "Settings saved in botsetup.\n<Bob> ")) << out;
    EXPECT_TRUE(has(out, "\n 1 : hello there\n 2 : /history\n")) << out;
    EXPECT_TRUE(has(out, "\nI am talking to: ann\n")) << out;
    EXPECT_EQ(profileIn(dir).rfind("\"bob\",4,\"ann\",31,", 0), 0u) << profileIn(dir);
  }
}

// More lines after /runsetup than mervo reads in one block or a pipe holds:
// what mervo-setup leaves comes back whole, so each line gets its reply and
// the /stats at the end is answered.
TEST(SharedInput, EveryLineOfALongInputAfterRunsetupIsAnswered) {
  constexpr int kLines = 6000;
  std::string input = "ann\n/runsetup\nBob\n4\n\n31\n";
  for (int i = 1; i <= kLines; ++i) input += "what about number " + std::to_string(i) + "\n";
  ASSERT_GT(input.size(), 2u * 65536);
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PipeSession s(MERVO_BIN, dir.path(), {.args = {"--plain"}});
  s.send(input + "/stats\n");
  s.closeInput();
  ASSERT_EQ(s.waitExit(20000), 0) << s.err();
  const std::string& out = s.out();
  const std::size_t setupEnd = out.find("Settings saved in botsetup.");
  const std::size_t stats = out.find("\nBots Status:\n");
  ASSERT_NE(setupEnd, std::string::npos) << out.substr(0, 2000);
  ASSERT_NE(stats, std::string::npos)
      << out.substr(out.size() - std::min<std::size_t>(out.size(), 2000));
  EXPECT_TRUE(has(out.substr(stats), "\nBots Name: bob\n")) << out.substr(stats);
  // The reply to /runsetup itself, then one a line.
  EXPECT_EQ(botLinesBetween(out, setupEnd, stats, "bob"), kLines + 1);
}

// Each /runsetup of one input takes the four answers after it; the chat
// goes on between them and after them, and the end saves the second.
TEST(SharedInput, ASecondRunsetupGetsItsOwnAnswersAndIsTheProfileSaved) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PipeSession s(MERVO_BIN, dir.path(), {.args = {"--plain"}});
  s.send("ann\n/runsetup\nBob\n4\n\n31\nhello\n/runsetup\nSam\n5\n\n32\n/showsterm\n/exit\n");
  s.closeInput();
  ASSERT_EQ(s.waitExit(), 0) << s.err();
  const std::string& out = s.out();
  const std::size_t first =
      out.find("Bot's name [Tom]:\nBot's age [3]:\nMaster's first name [ann]:\n");
  const std::size_t second =
      out.find("Bot's name [Bob]:\nBot's age [4]:\nMaster's first name [ann]:\n");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(first, second);
  // "hello" came back between the two, and /showsterm after the second.
  EXPECT_EQ(botLinesBetween(out, out.find("Bots Name: Bob\n", first), second, "bob"), 2) << out;
  EXPECT_TRUE(has(out.substr(second), "Bots Name: Sam\n")) << out;
  EXPECT_TRUE(has(out.substr(second), "No sterm in memory")) << out;
  EXPECT_EQ(profileIn(dir).rfind("\"sam\",5,\"ann\",32,", 0), 0u) << profileIn(dir);
}

// Standard error closed (2>&-): a problem told there goes nowhere, never
// into a file the program opens, .mervo.lock first. The same run with
// standard error open shows that a problem was told.
TEST(SharedInput, AProblemToldWithStandardErrorClosedLandsInNoFile) {
  struct Case {
    const char* name;
    std::string program, input, told;
  };
  const Case cases[] = {
      {"mervo, a profile edit cut short", MERVO_BIN, "ann\n/changestats\nBob\n",
       "Input ended before the last answer"},
      {"mervo-setup, answers cut short", SETUP_BIN, "Bob\n4\n", "botsetup is left as it was"},
  };
  for (const Case& c : cases) {
    for (const bool closed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (closed ? ", closed" : ", open"));
      TempFolder dir;
      dir.write("botsetup", kProfile);
      PipeOptions options{.args = {"--plain"}};
      if (closed) options.beforeExec = [] { ::close(2); };
      PipeRun run = runWithInput(c.program, dir.path(), c.input, options);
      EXPECT_EQ(has(run.err, c.told), !closed) << run.err;
      EXPECT_EQ(dir.read(".mervo.lock").value_or(""), "");
    }
  }
}
