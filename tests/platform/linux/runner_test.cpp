// SpawnRunner when a signal to end comes: each case runs in a process of
// its own, since a signal to end, once noted, stays for the process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/fakes/fakes.h"
#include "platform/linux/linux.h"

using namespace mervo::platform;

namespace {

// Exit codes of the process that runs a case.
enum Outcome { returned = 10, interrupted, failed };

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

pid_t childOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  long child = -1;
  return in >> child ? static_cast<pid_t>(child) : -1;
}

// A process that notes signals to end as mervo does, runs `program` with
// `options` through a SpawnRunner and tells how run came back; the terminal
// must have been given back (resumed) either way.
pid_t startRunning(const std::string& program, std::vector<std::string> options,
                   bool signalledBefore) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  catchSignalsToEnd(SignalHandling::fromMainFlow);
  if (signalledBefore) ::raise(SIGTERM);
  FakeTerminal terminal;
  SpawnRunner runner(terminal, std::move(options));
  int outcome = failed;
  try {
    outcome = runner.run(program) && pendingEndSignal() == SIGTERM ? returned : failed;
  } catch (const Interrupted&) {
    outcome = interrupted;
  }
  ::_exit(terminal.resumes == terminal.suspends ? outcome : failed);
}

std::string commandOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

int exitCode(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A program that ignores the signal passed on to it is killed two seconds
// later; run comes back, and the signal waits for the caller.
TEST(SpawnRunnerSignals, AProgramThatIgnoresTheSignalIsKilledAfterTwoSeconds) {
  const pid_t runner = startRunning("sh", {"-c", "trap '' TERM; exec sleep 60"}, false);
  // Once it is sleep, the trap is set.
  pid_t program = -1;
  for (const std::int64_t end = nowMs() + 5000; nowMs() < end;) {
    program = childOf(runner);
    if (program > 0 && commandOf(program) == "sleep") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(commandOf(program), "sleep");
  const std::int64_t signalled = nowMs();
  ::kill(runner, SIGTERM);
  EXPECT_EQ(exitCode(runner), returned);
  const std::int64_t took = nowMs() - signalled;
  EXPECT_GE(took, 1900);
  EXPECT_LT(took, 6000);
  EXPECT_NE(::kill(program, 0), 0);
}

// A program that takes the signal ends by it at once.
TEST(SpawnRunnerSignals, AProgramThatTakesTheSignalEndsAtOnce) {
  const pid_t runner = startRunning("sleep", {"60"}, false);
  for (const std::int64_t end = nowMs() + 5000; childOf(runner) < 0 && nowMs() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GT(childOf(runner), 0);
  const std::int64_t signalled = nowMs();
  ::kill(runner, SIGTERM);
  EXPECT_EQ(exitCode(runner), returned);
  EXPECT_LT(nowMs() - signalled, 1500);
}

// A signal that came before the program started keeps it from starting.
TEST(SpawnRunnerSignals, ASignalBeforeTheStartKeepsTheProgramFromStarting) {
  const pid_t runner = startRunning("sleep", {"60"}, true);
  const std::int64_t started = nowMs();
  EXPECT_EQ(exitCode(runner), interrupted);
  EXPECT_LT(nowMs() - started, 1500);
}
