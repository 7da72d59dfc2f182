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

#include "tests/e2e/harness.h"

using namespace mervo::e2e;

namespace {

struct Piped {
  int status = -1;
  std::string out, err;
};

// Runs the program in the folder with standard input from /dev/null and its
// two outputs caught in files of another folder.
Piped runPiped(const std::string& program, const std::vector<std::string>& args,
               const std::string& folder) {
  TempFolder outputs;
  const std::string outPath = outputs.path() + "/out", errPath = outputs.path() + "/err";
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0), ::dup2(out, 1), ::dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  Piped result;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = outputs.read("out").value_or("");
  result.err = outputs.read("err").value_or("");
  return result;
}

std::vector<std::string> entries(const TempFolder& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.path().c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

int lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

struct ProgramCase {
  const char* name;
  const char* path;
};
constexpr ProgramCase kPrograms[] = {
    {"mervo", MERVO_BIN}, {"kavi", KAVI_BIN}, {"mervo-setup", SETUP_BIN}};

}  // namespace

TEST(Options, HelpAndVersionNeedNoTerminalAndTouchNothing) {
  for (const ProgramCase& p : kPrograms) {
    TempFolder dir;
    Piped help = runPiped(p.path, {"--help"}, dir.path());
    EXPECT_EQ(help.status, 0) << p.name;
    EXPECT_EQ(help.out.rfind(std::string("Usage: ") + p.name + " [--help | --version]\n", 0), 0u)
        << help.out;
    for (const char* part : {"current folder", "botsetup", "--help", "--version"})
      EXPECT_NE(help.out.find(part), std::string::npos) << p.name << " help lacks " << part;
    EXPECT_EQ(help.err, "") << p.name;

    Piped version = runPiped(p.path, {"--version"}, dir.path());
    EXPECT_EQ(version.status, 0) << p.name;
    EXPECT_EQ(version.out, std::string(p.name) + " " MERVO_VERSION "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(entries(dir).empty()) << p.name;
  }
}

TEST(Options, AnyOtherArgumentIsNamedOnOneLineWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const Case cases[] = {
      {{"-h"}, "unknown option '-h'"},
      {{"--helpme"}, "unknown option '--helpme'"},
      {{"chat"}, "unexpected argument 'chat'"},
      {{"--help", "extra"}, "unexpected argument 'extra'"},
      {{"-"}, "unexpected argument '-'"},
  };
  for (const ProgramCase& p : kPrograms)
    for (const Case& c : cases) {
      TempFolder dir;
      Piped r = runPiped(p.path, c.args, dir.path());
      EXPECT_EQ(r.status, 2) << p.name << " " << c.named;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, std::string(p.name) + ": " + c.named + "; try '" + p.name + " --help'\n");
      EXPECT_TRUE(entries(dir).empty());
    }
}

TEST(Options, HelpSentToAFullDiskFails) {
  TempFolder dir;
  pid_t pid = ::fork();
  if (pid == 0) {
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

TEST(TerminalCheck, WithoutATerminalEachProgramSaysSoAndTouchesNothing) {
  for (const ProgramCase& p : kPrograms) {
    TempFolder dir;
    dir.write("botsetup", record("Tom", 3, "ann", 30, 0, 0));
    Piped r = runPiped(p.path, {}, dir.path());
    EXPECT_EQ(r.status, 1) << p.name;
    EXPECT_EQ(r.out, "") << p.name;
    EXPECT_EQ(r.err, std::string(p.name) +
                         ": needs a terminal: standard input and output must both be one\n");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"botsetup"}) << p.name;
  }
}

TEST(TerminalCheck, ATerminalTypeThatCannotCarryTheScreenIsRefusedWithoutEscapes) {
  struct Case {
    std::optional<std::string> term;
    std::string says;
  };
  const Case cases[] = {
      {std::nullopt, "needs TERM set to the terminal's type"},
      {"", "needs TERM set to the terminal's type"},
      {"no-such-terminal", "the terminal type 'no-such-terminal' is unknown here"},
      {"dumb", "the terminal type 'dumb' cannot move the cursor"},
  };
  for (const ProgramCase& p : kPrograms)
    for (const Case& c : cases) {
      TempFolder dir;
      dir.write("botsetup", record("Tom", 3, "ann", 30, 0, 0));
      SessionOptions options;
      options.term = c.term;
      PtySession s(p.path, dir.path(), options);
      EXPECT_EQ(s.waitExit(), 1) << p.name << " " << c.says;
      s.settle(100);
      EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << p.name << " " << c.says;
      EXPECT_EQ(s.output().rfind(std::string(p.name) + ": " + c.says, 0), 0u) << s.output();
      EXPECT_EQ(lines(s.output()), 1) << s.output();
      EXPECT_EQ(entries(dir), std::vector<std::string>{"botsetup"}) << p.name;
    }
}
