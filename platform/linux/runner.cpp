// Starting the other programs of this system, without a shell.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/linux/linux.h"
#include "platform/linux/waits.h"

extern char** environ;

namespace mervo::platform {

namespace {

bool executableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string ownFolder() {
  char buf[PATH_MAX];
  // readlink adds no terminating null, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  std::string path(buf, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// Looks beside the running executable first, then through PATH, and returns a full path or an
// empty string. A name with a slash is refused, so callers can name a program but not a place.
std::string SpawnRunner::findProgram(const std::string& program) {
  if (program.empty() || program.find('/') != std::string::npos) return std::string();
  std::string folder = ownFolder();
  if (!folder.empty() && executableFile(folder + "/" + program)) return folder + "/" + program;
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // With "/bin" the only entry ends at 4 and start becomes 5, past the size, which ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    // Relative entries would make the current folder decide what runs.
    if (!dir.empty() && dir.front() == '/' && executableFile(dir + "/" + program))
      return dir + "/" + program;
    start = end + 1;
  }
  return std::string();
}

namespace {

// How long a program may take to end once a signal to end has been passed
// on to it; then it is killed. kavi takes up to a second to give back a
// terminal that takes no output.
constexpr int kChildEndMs = 2000;

std::int64_t nowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Sleeps until the program has ended or the time is up (negative: no
// limit), or a signal comes.
void sleepOnChild(int exitFd, int timeoutMs, const sigset_t& waitMask) {
  // Without a pidfd, the end is looked for every twentieth of a second.
  if (exitFd < 0 && (timeoutMs < 0 || timeoutMs > 50)) timeoutMs = 50;
  timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  pollfd p{exitFd, POLLIN, 0};
  ::ppoll(&p, 1, timeoutMs < 0 ? nullptr : &limit, &waitMask);
}

// Waits for the program to end and reaps it. A signal to end that comes
// meanwhile is passed on to it (with SIGCONT, for a program that was
// stopped); one that has not ended kChildEndMs later is killed.
void awaitChild(pid_t pid, const sigset_t& waitMask) {
  const int exitFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  std::int64_t deadline = -1;
  while (!childHasEnded(pid)) {
    if (deadline < 0 && pendingEndSignal()) {
      ::kill(pid, pendingEndSignal());
      ::kill(pid, SIGCONT);
      deadline = nowMs() + kChildEndMs;
    }
    const std::int64_t left = deadline < 0 ? -1 : deadline - nowMs();
    if (deadline >= 0 && left <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    sleepOnChild(exitFd, static_cast<int>(left), waitMask);
  }
  if (exitFd >= 0) ::close(exitFd);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

FileResult SpawnRunner::run(const std::string& program) {
  const std::string path = findProgram(program);
  if (path.empty()) return {ENOENT};

  // What was said goes out first, while a signal can still end a write
  // that waits for a reader.
  device_.suspend();
  const HeldEndSignals held;
  if (pendingEndSignal()) {
    device_.resume();
    throw Interrupted{};
  }

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  for (int sig : kEndSignals) sigaddset(&defaults, sig);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> words{program};
  words.insert(words.end(), options_.begin(), options_.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int input = relay_ ? relay_->open() : -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  if (input >= 0 && rc == 0) relay_->relayWhileRunning(pid, held.waitMask());
  if (rc == 0) awaitChild(pid, held.waitMask());
  if (input >= 0) relay_->takeBack();
  device_.resume();
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return {rc};
}

}  // namespace mervo::platform
