// The command-line options and the terminal check of the three programs, run
// for real: without a terminal through pipes, and in pseudo-terminals whose
// TERM cannot carry a full screen.
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/chat_session.h"
#include "tests/e2e/harness.h"

using namespace mervo::e2e;

namespace {

// How one run ended: status is the exit code, or 128 plus the signal number if a signal ended it,
// so SIGTERM (15) gives 143.
struct Piped {
  int status = -1;
  std::string out, err;
};

// Runs the program in the folder with standard input from /dev/null and its
// two outputs caught in files of another folder.
Piped runPiped(const std::string& program, const std::vector<std::string>& args,
               const std::string& folder) {
  // A folder apart from the program's own, so that entries() on the latter lists only what the
  // test or the program put there.
  TempFolder outputs;
  const std::string outPath = outputs.path() + "/out", errPath = outputs.path() + "/err";
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 126 marks a failed preparation and 127 a failed exec, which keeps both apart from the
    // statuses 0, 1 and 2 that the tests expect.
    if (in < 0 || out < 0 || err < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0), ::dup2(out, 1), ::dup2(err, 2);
    // execv wants pointers to non-const char, hence the casts. The pointers lead into program and
    // args, which outlive the call, and the list must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  Piped result;
  int status = 0;
  // A signal caught by the test process can interrupt the wait; it is then taken up again, or
  // status would be read before the program has ended.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = outputs.read("out").value_or("");
  result.err = outputs.read("err").value_or("");
  return result;
}

// Lists everything but "." and "..", hidden files included. The order is whatever readdir gives,
// so comparing with a fixed list works only while that list has no more than one name.
std::vector<std::string> entries(const TempFolder& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.path().c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

// The name is the one the program prints in its usage, version and error texts, which the tests
// build their expected output from.
struct ProgramCase {
  const char* name;
  const char* path;
};
constexpr ProgramCase kPrograms[] = {
    {"mervo", MERVO_BIN}, {"kavi", KAVI_BIN}, {"mervo-setup", SETUP_BIN}};

}  // namespace

TEST(Options, HelpAndVersionNeedNoTerminalAndTouchNothing) {
  const std::string licence = "Licence: MIT <https://opensource.org/license/mit>\n";
  for (const ProgramCase& p : kPrograms) {
    TempFolder dir;
    for (const char* ask : {"--help", "-h"}) {
      Piped help = runPiped(p.path, {ask}, dir.path());
      EXPECT_EQ(help.status, 0) << p.name;
      // rfind with position 0 can match only at the very start, so this tests for a prefix without
      // searching the rest of the text.
      EXPECT_EQ(help.out.rfind(std::string("Usage: ") + p.name + " [OPTION]...\n", 0), 0u)
          << help.out;
      for (const char* part : {"current folder", "botsetup", "--help", "--version",
                               "-C, --folder DIR", "--plain", "plain mode"})
        EXPECT_NE(help.out.find(part), std::string::npos) << p.name << " help lacks " << part;
      // Both sides are booleans: the seed option must appear in the help of the programs other
      // than mervo-setup, and must be absent from that one.
      EXPECT_EQ(help.out.find("--seed") != std::string::npos, std::string(p.name) != "mervo-setup");
      // The smallest terminal, as the manual and the screen's request say.
      EXPECT_EQ(help.out.find("80 columns and 24 rows") != std::string::npos,
                std::string(p.name) == "mervo")
          << help.out;
      EXPECT_EQ(help.err, "") << p.name;
    }
    for (const char* ask : {"--version", "-V"}) {
      Piped version = runPiped(p.path, {ask}, dir.path());
      EXPECT_EQ(version.status, 0) << p.name;
      // The whole output is compared, so one extra line fails the test. MERVO_VERSION must be a
      // string literal, since it is joined to its neighbours at compile time.
      EXPECT_EQ(version.out, std::string(p.name) + " " MERVO_VERSION "\n" + licence);
      EXPECT_EQ(version.err, "");
    }
    EXPECT_TRUE(entries(dir).empty()) << p.name;
  }
}

TEST(Options, OfHelpAndVersionTheFirstIsAnswered) {
  TempFolder dir;
  EXPECT_EQ(runPiped(MERVO_BIN, {"--version", "--help"}, dir.path())
                .out.rfind("mervo " MERVO_VERSION "\n", 0),
            0u);
  EXPECT_EQ(runPiped(MERVO_BIN, {"-h", "-V"}, dir.path()).out.rfind("Usage: mervo", 0), 0u);
  // Options ahead of -V, one of them with a value, are taken first and do not keep the version
  // from being answered.
  Piped withFolder = runPiped(KAVI_BIN, {"-C", dir.path(), "--plain", "-V"}, dir.path());
  EXPECT_EQ(withFolder.status, 0);
  EXPECT_EQ(withFolder.out.rfind("kavi " MERVO_VERSION "\n", 0), 0u);
}

// Options as the other tools take them: clustered, ended by "--", and the
// help shown for --help whatever follows it.
TEST(Options, EachProgramTakesItsOptionsAsGetoptLongDoes) {
  for (const ProgramCase& p : kPrograms) {
    TempFolder dir;
    const std::string name = p.name, usage = "Usage: " + name + " [OPTION]...\n";
    // "-hV" means "-h -V", and the first of the two is answered.
    Piped clustered = runPiped(p.path, {"-hV"}, dir.path());
    EXPECT_EQ(clustered.status, 0) << name << clustered.err;
    EXPECT_EQ(clustered.out.rfind(usage, 0), 0u) << name;
    // The unknown option comes after --help and is never complained about, so the answer must be
    // given as soon as --help is met.
    Piped helpFirst = runPiped(p.path, {"--help", "--bogus"}, dir.path());
    EXPECT_EQ(helpFirst.status, 0) << name << helpFirst.err;
    EXPECT_EQ(helpFirst.out.rfind(usage, 0), 0u) << name;
    // Behind "--" the text "-V" is a plain argument, not an option; the programs take no such
    // arguments and end with status 2.
    Piped ended = runPiped(p.path, {"--", "-V"}, dir.path());
    EXPECT_EQ(ended.status, 2) << name;
    EXPECT_EQ(ended.err, name + ": unexpected argument '-V'; try '" + name + " --help'\n");
    Piped versionAfter = runPiped(p.path, {"--plain", "--", "--version"}, dir.path());
    EXPECT_EQ(versionAfter.status, 2) << name;
    EXPECT_TRUE(entries(dir).empty()) << name;
  }
}

TEST(Options, ASeedIsAWholeNumberThatFitsIn32Bits) {
  // 4294967296 is 2^32, one more than the largest seed, and 12345678901 is larger still. The
  // values are joined on with "=", so that "-1" cannot be taken for an option.
  for (const char* bad : {"-1", "4294967296", "1.5", "x", "", "12345678901"}) {
    TempFolder dir;
    Piped r = runPiped(MERVO_BIN, {std::string("--seed=") + bad}, dir.path());
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.err,
              std::string("mervo: the seed must be a whole number from 0 to 4294967295, not '") +
                  bad + "'; try 'mervo --help'\n");
    EXPECT_TRUE(entries(dir).empty());
  }
  TempFolder dir;
  // Here --seed is the last word, so there is no value at all, which has a message of its own.
  Piped missing = runPiped(MERVO_BIN, {"--seed"}, dir.path());
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "mervo: option '--seed' needs a number; try 'mervo --help'\n");
}

TEST(Options, AFolderThatIsNotThereOrNotAFolderIsRefused) {
  TempFolder dir;
  dir.write("plain-file", "x");
  struct Case {
    std::string folder, reason;
  };
  // The reasons are the system's texts for ENOENT and ENOTDIR, so the message has to pass on the
  // actual error.
  const Case cases[] = {{dir.path() + "/missing", "No such file or directory"},
                        {dir.path() + "/plain-file", "Not a directory"}};
  for (const ProgramCase& p : kPrograms)
    for (const Case& c : cases) {
      Piped r = runPiped(p.path, {"-C", c.folder}, dir.path());
      EXPECT_EQ(r.status, 2) << p.name;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err,
                std::string(p.name) + ": cannot work in '" + c.folder + "': " + c.reason + "\n");
    }
  // After all the refusals only the test's own file is left: the missing folder was not created,
  // and nothing was written to the current one.
  EXPECT_EQ(entries(dir), std::vector<std::string>{"plain-file"});
}

TEST(Options, HelpSentToAFullDiskFails) {
  TempFolder dir;
  pid_t pid = ::fork();
  if (pid == 0) {
    // Every write to /dev/full fails with ENOSPC. As output is often buffered, the error may
    // appear only at the flush, so the program must check that too before it reports success.
    int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) ::_exit(126);
    ::dup2(full, 1);
    ::execl(MERVO_BIN, MERVO_BIN, "--help", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(TerminalCheck, WithoutATerminalEachProgramRunsInPlainMode) {
  // Standard input from /dev/null: the input ends at once.
  struct Case {
    const char* name;
    const char* path;
    int status;
    const char* says;
  };
  // At the end of input the chat and kavi finish normally with 0, while mervo-setup, left without
  // its answers, ends with 1.
  const Case cases[] = {{"mervo", MERVO_BIN, 0, "<Tom> "},
                        {"kavi", KAVI_BIN, 0, "That's all of the Commands and help."},
                        {"mervo-setup", SETUP_BIN, 1, "Bot's name [Tom]:"}};
  for (const Case& c : cases) {
    TempFolder dir;
    dir.write("botsetup", record("Tom", 3, "ann", 30, 0, 0));
    dir.write("kavi.cfg", record("help"));
    Piped r = runPiped(c.path, {}, dir.path());
    EXPECT_EQ(r.status, c.status) << c.name << r.err;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.name;
  }
}

TEST(TerminalCheck, ATerminalTypeThatCannotCarryTheScreenGetsPlainModeWithoutEscapes) {
  // nullopt stands for TERM not being set at all, as the failure messages below show with "unset".
  const std::optional<std::string> terms[] = {std::nullopt, "", "no-such-terminal", "dumb"};
  struct Case {
    const char* name;
    const char* path;
    const char* prompt;
    int status;  // after the end of input
  };
  const Case cases[] = {{"mervo", MERVO_BIN, "** First name: ", 0},
                        {"mervo-setup", SETUP_BIN, "Bot's name [Tom]: ", 1}};
  for (const Case& c : cases)
    for (const auto& term : terms) {
      TempFolder dir;
      dir.write("botsetup", record("Tom", 3, "ann", 30, 0, 0));
      SessionOptions options;
      options.term = term;
      PtySession s(c.path, dir.path(), options);
      // EXPECT rather than ASSERT, so that one failing terminal type does not hide the results of
      // the others.
      EXPECT_TRUE(s.waitFor(c.prompt)) << c.name << " " << term.value_or("unset") << s.screenUtf8();
      s.send("\x04");  // the end of input at the start of a line
      EXPECT_EQ(s.waitExit(), c.status) << c.name << " " << term.value_or("unset");
      s.settle(100);
      EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << c.name << " " << s.output();
    }
}

// The program starts in one folder and is pointed at another, with the short and the long form of
// the option in turn.
TEST(Options, FolderOptionRunsTheBotOfThatFolderFromAnywhere) {
  TempFolder bot, elsewhere;
  bot.write("botsetup", record("Tom", 3, "ann", 30, 0, 0));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-C", bot.path()},
        std::vector<std::string>{"--folder=" + bot.path()}}) {
    SessionOptions options;
    options.args = args;
    PtySession s(MERVO_BIN, elsewhere.path(), options);
    ASSERT_TRUE(startAs(s, "Bob"));
    ASSERT_TRUE(leave(s));
  }
  // The chat's file must appear in the bot's folder and nothing in the starting folder, which
  // shows that writing follows the option as well as reading.
  EXPECT_TRUE(bot.exists("timedate"));
  EXPECT_TRUE(entries(elsewhere).empty());
}

TEST(Options, TheSameSeedGivesTheSameReplies) {
  const std::vector<std::string> lines = {"hello there",  "what is your name", "i like cheese",
                                          "do you dream", "tell me a story",   "why"};
  auto run = [&](const std::string& seed) {
    // Each run gets a fresh folder, so that nothing the first run saved can change the replies of
    // the second.
    TempFolder dir;
    dir.write("botsetup", record("Tom", 3, "ann", 30, 0, 0));
    SessionOptions options;
    options.args = {"--seed", seed};
    PtySession s(MERVO_BIN, dir.path(), options);
    std::vector<std::string> replies;
    // The ASSERT macros return without a value and so cannot be used in this lambda, which returns
    // the replies.
    EXPECT_TRUE(startAs(s, "Bob"));
    for (const std::string& line : lines) {
      EXPECT_TRUE(say(s, line));
      replies.push_back(botLine(s));
    }
    EXPECT_TRUE(leave(s));
    return replies;
  };
  const std::vector<std::string> first = run("42");
  EXPECT_EQ(run("42"), first);
}
