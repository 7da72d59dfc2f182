// The process around plain mode, run for real: input that comes in bursts,
// signals and kill -9 at any moment, standard streams that are closed or
// cannot be written.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/pipes.h"

using namespace mervo::e2e;

namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Waits until the file holds the text; what a save does is seen in the
// file, not in the output.
bool waitForFile(const TempFolder& dir, const std::string& name, const std::string& text,
                 int timeoutMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (has(dir.read(name).value_or(""), text)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The folder as the next start finds it: every file loads, nothing is told
// on standard error, nothing is kept aside as damaged.
void expectFilesLoad(const TempFolder& dir, const std::string& context) {
  PipeRun next =
      runWithInput(MERVO_BIN, dir.path(), "ann\n/showsterm\n/exit\n", {.args = {"--plain"}});
  EXPECT_EQ(next.status, 0) << context << next.err;
  EXPECT_EQ(next.err, "") << context;
  for (const char* name : {"botsetup", "sterm.s", "learn.cfg", "timedate"})
    EXPECT_FALSE(dir.exists(std::string(name) + ".damaged")) << context << name;
}

// Teaches pairs k<i> -> v<i> as one burst, five more lines after the last
// so that a save falls due once all are taught.
std::string teachingBurst(int pairs, int chatter) {
  std::string burst;
  for (int i = 1; i <= pairs; ++i) {
    burst += "/sterm\nk" + std::to_string(i) + "\nv" + std::to_string(i) + "\n";
    for (int j = 0; j < chatter; ++j) burst += "what is the weather like\n";
  }
  for (int j = 0; j < 5; ++j) burst += "tell me more\n";
  return burst;
}

}  // namespace

// A burst followed by a pause: the saves that fell due reach the files at
// the pause, so a kill -9 then loses none of what was taught.
TEST(PlainStreams, ASaveThatFellDueInABurstIsOnDiskOnceTheInputPauses) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PipeSession s(MERVO_BIN, dir.path(), {.args = {"--plain"}});
  s.send("ann\n" + teachingBurst(40, 2));
  ASSERT_TRUE(waitForFile(dir, "sterm.s", "\"k40\",\"v40\"")) << s.out().substr(0, 2000);
  s.signal(SIGKILL);
  EXPECT_EQ(s.waitExit(), 128 + SIGKILL);
  const std::string sterm = dir.read("sterm.s").value_or("");
  for (int i = 1; i <= 40; ++i) EXPECT_TRUE(has(sterm, "\"k" + std::to_string(i) + "\"")) << i;
  expectFilesLoad(dir, "after the pause");
}

// kill -9 before, during and after the save that a pause of the input
// starts, with the next burst under way: the next start loads every file.
TEST(PlainStreams, AKillAtAnyMomentAroundASaveLeavesFilesThatLoad) {
  for (int afterMs : {0, 90, 100, 101, 102, 104, 107, 110, 130}) {
    TempFolder dir;
    dir.write("botsetup", kProfile);
    dir.write("learn.cfg", record("rex", "my dog", 1));
    PipeSession s(MERVO_BIN, dir.path(), {.args = {"--plain"}});
    s.send("ann\n" + teachingBurst(30, 1) + "/showsterm\n");
    ASSERT_TRUE(s.waitForOut("Output:v30\n")) << s.out().substr(0, 2000);
    // Choosing the moment of the kill, not waiting for a result.
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    s.send(teachingBurst(30, 3));
    s.signal(SIGKILL);
    EXPECT_EQ(s.waitExit(), 128 + SIGKILL);
    expectFilesLoad(dir, "killed " + std::to_string(afterMs) + " ms after the burst");
  }
}

// The manual: a signal to end that comes while mervo-setup runs is passed
// on to it, and the chat ends by it too. The answers sent right after it
// race with it: the profile is the one from before or the one they make,
// whole either way.
TEST(PlainStreams, ASignalWhileRunsetupRunsEndsSetupAndTheChat) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PipeSession s(MERVO_BIN, dir.path(), {.args = {"--plain"}});
    s.send("ann\n/runsetup\nNew\n");
    ASSERT_TRUE(s.waitForOut("Bot's age [3]:")) << s.out();
    s.signal(sig);
    s.send("4\nann\n31\n");
    // The input stays open: only the signal can end the chat.
    EXPECT_EQ(s.waitExit(), 128 + sig) << s.out() << s.err();
    const std::string profile = dir.read("botsetup").value_or("");
    EXPECT_TRUE(has(profile, "\",3,\"ann\",30,") || has(profile, "\",4,\"ann\",31,")) << profile;
    EXPECT_TRUE(dir.exists("timedate"));
  }
}

// Lines that come while mervo-setup runs reach it through mervo, and what
// it leaves unread comes back to the chat in order.
TEST(PlainStreams, LinesThatComeWhileRunsetupRunsReachItAndTheRestComesBack) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PipeSession s(MERVO_BIN, dir.path(), {.args = {"--plain"}});
  s.send("ann\n/runsetup\n");
  ASSERT_TRUE(s.waitForOut("Bot's name [Tom]:")) << s.out();
  s.send("Bob\n4\n");
  ASSERT_TRUE(s.waitForOut("Master's first name [ann]:")) << s.out();
  s.send("\n31\n/showsterm\n/exit\n");
  EXPECT_EQ(s.waitExit(), 0) << s.err();
  EXPECT_EQ(dir.read("botsetup").value_or("").rfind("\"bob\",4,\"ann\",31,", 0), 0u)
      << *dir.read("botsetup");
  EXPECT_TRUE(has(s.out(), "No sterm in memory")) << s.out();
}

// A program started with a standard stream closed finds it open on
// /dev/null: no file it opens takes its place.
TEST(PlainStreams, AClosedStandardStreamIsNoFileOfTheFolder) {
  struct Case {
    const char* name;
    std::string program;
    int closed;
    std::string input;
    int status;
  };
  const std::string answers = "Bob\n4\nann\n31\n";
  const Case cases[] = {
      {"mervo without output", MERVO_BIN, 1, "ann\nhello there\n/exit\n", 0},
      {"mervo without errors", MERVO_BIN, 2, "ann\nhello there\n/exit\n", 0},
      {"mervo without input", MERVO_BIN, 0, "", 0},
      {"mervo-setup without output", SETUP_BIN, 1, answers, 0},
      // Not the answers a lock file holds: the input has ended.
      {"mervo-setup without input", SETUP_BIN, 0, "", 1},
      {"kavi without output", KAVI_BIN, 1, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    dir.write(".mervo.lock", c.closed == 0 ? answers : "");
    dir.write("kavi.cfg", "\"about\"\r\n");
    const int fd = c.closed;
    PipeRun run = runWithInput(c.program, dir.path(), c.input,
                               {.args = {"--plain"}, .beforeExec = [fd] { ::close(fd); }});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(dir.read(".mervo.lock"), c.closed == 0 ? answers : "");
    if (c.program == SETUP_BIN) {
      EXPECT_EQ(dir.read("botsetup"), c.status == 0 ? record("Bob", 4, "ann", 31, 0, 0) : kProfile);
    }
    EXPECT_TRUE(c.program != MERVO_BIN || dir.exists("timedate"));
  }
}

// The files are saved, then the error is told as the GNU tools tell it,
// with a status of its own; a reader that went away is a hang-up, and
// SIGPIPE does not kill mervo before it has saved (timedate shows it).
TEST(PlainStreams, AnOutputThatCannotBeWrittenIsToldAfterTheSave) {
  struct Case {
    const char* name;
    std::function<void()> output;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"a full disk",
       [] {
         const int full = ::open("/dev/full", O_WRONLY);
         ::dup2(full, 1);
       },
       4, "mervo: write error: No space left on device\n"},
      {"a reader that went away",
       [] {
         int p[2];
         if (::pipe(p) != 0) ::_exit(126);
         ::dup2(p[1], 1);
         ::close(p[0]);
       },
       128 + SIGHUP, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    // The first line out fails, at the question for the name.
    PipeRun run = runWithInput(MERVO_BIN, dir.path(), "ann\nhello\n",
                               {.args = {"--plain"}, .beforeExec = c.output});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(dir.exists("timedate"));
  }
}

// mervo-setup writes the profile from its answers, then tells the failed
// output as mervo does; its status says it too.
TEST(PlainStreams, ASetupOutputThatCannotBeWrittenIsTold) {
  struct Case {
    const char* name;
    const char* output;
    std::string err;
  };
  const Case cases[] = {
      {"a full disk", "/dev/full", "mervo-setup: write error: No space left on device\n"},
      {"a reader that went away", "", "mervo-setup: write error: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string output = c.output;
    PipeRun run = runWithInput(SETUP_BIN, dir.path(), "Tom\n3\nann\n30\n",
                               {.args = {"--plain"}, .beforeExec = [output] {
                                  int p[2];
                                  if (output.empty() && ::pipe(p) == 0) {
                                    ::dup2(p[1], 1);
                                    ::close(p[0]);
                                  } else {
                                    ::dup2(::open(output.c_str(), O_WRONLY), 1);
                                  }
                                }});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(dir.read("botsetup").value_or("").rfind("\"Tom\",3,\"ann\",30,", 0), 0u);
  }
}

// Input read in one block leaves the last replies and the farewell for the
// write at the end: its failure is told and in the status as well.
TEST(PlainStreams, AnOutputThatFailsAtTheEndIsTold) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  const std::string out = dir.path() + "/out.txt";
  std::string input = "ann\n";
  for (int i = 0; i < 12; ++i) input += "/stats\n";
  PipeRun run = runWithInput(MERVO_BIN, dir.path(), input + "bye\n",
                             {.args = {"--plain"}, .beforeExec = [out] {
                                ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
                                // Room for the greeting, not for what follows.
                                rlimit small{1024, 1024};
                                ::setrlimit(RLIMIT_FSIZE, &small);
                              }});
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err, "mervo: write error: File too large\n");
  EXPECT_TRUE(dir.exists("timedate"));
}

// A signal to end is obeyed while nobody reads the output (a bridge that
// hangs, a terminal stopped with Ctrl-S) and mervo waits to write: it saves
// and ends as killed by the signal, as the full screen does.
TEST(PlainStreams, ASignalEndsAChatWhoseOutputNobodyReads) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  std::string input = "ann\n/sterm\nrain\nwet\n";
  for (int i = 0; i < 20000; ++i) input += "how are you\n";
  dir.write("lines.txt", input);
  PipeSession s(MERVO_BIN, dir.path(),
                {.args = {"--plain"}, .inputFile = dir.path() + "/lines.txt"});
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!s.waitsToWrite() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(s.waitsToWrite());
  s.signal(SIGTERM);
  EXPECT_EQ(s.waitExitUnread(5000), 128 + SIGTERM);
  EXPECT_TRUE(has(dir.read("sterm.s").value_or(""), "\"rain\",\"wet\""))
      << dir.read("sterm.s").value_or("");
}

// The owner made botsetup read-only, which binds root too: mervo-setup
// says so on standard error and ends with status 1.
TEST(PlainStreams, SetupThatCannotWriteTheProfileFails) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  ASSERT_EQ(::chmod((dir.path() + "/botsetup").c_str(), 0444), 0);
  PipeRun run = runWithInput(SETUP_BIN, dir.path(), "Bob\n4\nann\n31\n", {.args = {"--plain"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Could not save botsetup: Permission denied\n");
  EXPECT_FALSE(has(run.out, "Could not save")) << run.out;
  EXPECT_EQ(dir.read("botsetup"), kProfile);
}
