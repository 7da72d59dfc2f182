/*
 * Runs a program with pipes for its input and both outputs, and gathers what it prints while a
 * test feeds it. One thread does everything: sending and waiting both go through pump, which moves
 * arriving bytes into out_ and err_, so that neither side blocks for good on a full pipe. A
 * descriptor of -1 means closed, and poll skips it. The program is reaped once, in reapBy or the
 * destructor, and status_ records that it was.
 */
#include "tests/e2e/pipes.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace mervo::e2e {

namespace {

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The steady clock, so that a change of the system time cannot stretch or cut a deadline.
std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A write that fails with EPIPE, not SIGPIPE, when the program has ended
// before it read all that was sent; the disposition stays as it is, for the
// programs the tests start.
ssize_t writeWithoutPipeSignal(int fd, std::string_view bytes) {
  sigset_t pipeSignal, old;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  if (n < 0 && errno == EPIPE) {
    // The blocked SIGPIPE is now pending and would strike once the old mask is back; a wait of
    // zero length takes it away first.
    const timespec now{};
    ::sigtimedwait(&pipeSignal, nullptr, &now);
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return n;
}

}  // namespace

PipeSession::PipeSession(const std::string& program, const std::string& folder,
                         const PipeOptions& options) {
  int in[2], out[2], err[2];
  // Close-on-exec keeps the program from inheriting the spare ends. Holding the write end of its
  // own input, it would never see that input end. dup2 clears the flag on 0, 1 and 2.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  // The built programs' folders come first, so that they are found by name ahead of installed
  // ones.
  std::string path = folderOf(KAVI_BIN) + ":" + folderOf(SETUP_BIN) + ":" + folderOf(MERVO_BIN);
  if (const char* old = std::getenv("PATH")) path += std::string(":") + old;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Opened before the chdir, so a relative inputFile counts from the test's current folder.
    const int input =
        options.inputFile.empty() ? in[0] : ::open(options.inputFile.c_str(), O_RDONLY);
    if (input < 0) ::_exit(126);
    ::dup2(input, 0), ::dup2(out[1], 1), ::dup2(err[1], 2);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::unsetenv("TERM");
    ::unsetenv("LANG");
    ::unsetenv("NO_COLOR");
    ::setenv("LC_ALL", options.locale.c_str(), 1);
    ::setenv("PATH", path.c_str(), 1);
    ::signal(SIGPIPE, SIG_DFL);
    // Runs last before the exec, so it can override the environment and signal settings above.
    if (options.beforeExec) options.beforeExec();
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]), ::close(out[1]), ::close(err[1]);
  in_ = in[1], outFd_ = out[0], errFd_ = err[0];
}

PipeSession::~PipeSession() {
  if (!status_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, outFd_, errFd_})
    if (fd >= 0) ::close(fd);
}

void PipeSession::send(std::string_view bytes) {
  while (!bytes.empty() && in_ >= 0) {
    // Read meanwhile, so that a program blocked on its output goes on.
    pollfd p[3] = {{in_, POLLOUT, 0}, {outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (::poll(p, 3, 5000) <= 0) throw std::runtime_error("input not taken");
    if (p[1].revents || p[2].revents) pump(0);
    if (!(p[0].revents & POLLOUT)) {
      // The program has closed its input: the rest is dropped without an error.
      if (p[0].revents & (POLLERR | POLLHUP)) return;
      continue;
    }
    // A pipe reported writable has room for 4096 bytes on Linux, so the blocking write does not
    // hang.
    const ssize_t n = writeWithoutPipeSignal(in_, bytes.substr(0, 4096));
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PipeSession::closeInput() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

// Reads what arrives within timeoutMs; false when both outputs are closed.
bool PipeSession::pump(int timeoutMs) {
  pollfd p[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  if (outFd_ < 0 && errFd_ < 0) return false;
  // True says only that an output was still open, not that anything arrived.
  if (::poll(p, 2, timeoutMs) <= 0) return true;
  char buf[65536];
  for (int i = 0; i < 2; ++i) {
    int& fd = i == 0 ? outFd_ : errFd_;
    // A hang-up can leave unread data behind, so reading goes on until read returns 0 or fails.
    if (fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      (i == 0 ? out_ : err_).append(buf, static_cast<std::size_t>(n));
    } else {
      ::close(fd);
      fd = -1;
    }
  }
  return true;
}

bool PipeSession::waitForOut(std::string_view text, std::size_t from, int timeoutMs) {
  const std::int64_t end = nowMs() + timeoutMs;
  for (;;) {
    // Searched before the closed check, so text that came just before the output closed is still
    // found.
    if (out_.size() >= from && out_.find(text, from) != std::string::npos) return true;
    const std::int64_t left = end - nowMs();
    if (left <= 0 || outFd_ < 0) return false;
    if (!pump(static_cast<int>(left))) return false;
  }
}

std::optional<int> PipeSession::waitExit(int timeoutMs) {
  // Both outputs are drained first, since a program stuck on a full pipe would never exit; reaping
  // shares the same deadline.
  const std::int64_t end = nowMs() + timeoutMs;
  while ((outFd_ >= 0 || errFd_ >= 0) && nowMs() < end) pump(static_cast<int>(end - nowMs()));
  return reapBy(end);
}

void PipeSession::signal(int sig) { ::kill(pid_, sig); }

bool PipeSession::waitsToWrite() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/wchan");
  std::string channel;
  std::getline(in, channel);
  // pipe_write on today's kernels; before 5.6 it slept in pipe_wait.
  return channel.find("pipe_write") != std::string::npos || channel == "pipe_wait";
}

// Reads nothing, so a program that fills a pipe stays blocked and is killed at the deadline.
std::optional<int> PipeSession::waitExitUnread(int timeoutMs) {
  return reapBy(nowMs() + timeoutMs);
}

std::optional<int> PipeSession::reapBy(std::int64_t end) {
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (nowMs() >= end) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      // Marks the program as reaped, so the destructor does not signal a process id that may be in
      // use again.
      status_ = -1;
      return std::nullopt;
    }
    ::usleep(5000);
  }
}

PipeRun runWithInput(const std::string& program, const std::string& folder, std::string_view input,
                     const PipeOptions& options) {
  PipeSession s(program, folder, options);
  s.send(input);
  s.closeInput();
  PipeRun run;
  run.status = s.waitExit().value_or(-1);
  run.out = s.out();
  run.err = s.err();
  return run;
}

// Describes the first control byte other than a newline: "ab" followed by an escape gives "0x1b at
// 2". Bytes from 0x80 up, as in UTF-8, pass.
std::string controlByte(std::string_view out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if ((b < 0x20 && b != '\n') || b == 0x7F) {
      char text[48];
      std::snprintf(text, sizeof text, "0x%02x at %zu", b, i);
      return text;
    }
  }
  return std::string();
}

}  // namespace mervo::e2e
