// Starting the other programs of this system, without a shell.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/linux.h"

extern char** environ;

namespace mervo::platform {

namespace {

// stat follows symbolic links, so a link to a program counts. The regular-file test keeps out
// folders, whose execute bit only means that they can be entered.
bool executableFile(const std::string& path) {
  struct stat st{};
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

// While the child owns the terminal, a signal to end (Ctrl-C, a hang-up,
// kill) is held back and reaches this process once the child has ended and
// the terminal is back.
FileResult SpawnRunner::run(const std::string& program) {
  const std::string path = findProgram(program);
  if (path.empty()) return {ENOENT};

  sigset_t held, oldMask;
  sigemptyset(&held);
  for (int sig : kEndSignals) sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &oldMask);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A spawned process inherits the signal mask and any ignored signals. Without these attributes
  // the child would start with the end signals blocked by the lines above.
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  for (int sig : kEndSignals) sigaddset(&defaults, sig);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  device_.suspend();
  std::vector<std::string> words{program};
  words.insert(words.end(), options_.begin(), options_.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must stay unchanged until the spawn is
  // done.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int input = relay_ ? relay_->open() : -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  // Called after a failed spawn too, with -1 in place of a child.
  if (input >= 0) relay_->relayUntilEnd(rc == 0 ? pid : -1);
  if (rc == 0) {
    int status = 0;
    // A signal outside the held set can interrupt the wait; without the retry the terminal would
    // be taken back while the child still runs.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  device_.resume();
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // Comes after resume, because a held signal is delivered as soon as the mask is restored.
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  // posix_spawn returns its error number directly. The child's own exit status is not passed on.
  return {rc};
}

}  // namespace mervo::platform
