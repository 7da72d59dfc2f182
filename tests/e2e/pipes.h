// Runs a real program of this system with its three standard streams on
// pipes, as a script or a chat bridge would. Every wait has a time limit.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervo::e2e {

struct PipeOptions {
  std::vector<std::string> args{};
  std::string locale = "C.UTF-8";      // LC_ALL
  std::string inputFile{};             // standard input from this file, not a pipe
  std::function<void()> beforeExec{};  // runs in the child (to set limits)
};

// The folders of the built programs lead its PATH, so mervo finds kavi and
// mervo-setup; TERM is unset.
class PipeSession {
 public:
  PipeSession(const std::string& program, const std::string& folder,
              const PipeOptions& options = {});
  ~PipeSession();
  PipeSession(const PipeSession&) = delete;
  PipeSession& operator=(const PipeSession&) = delete;

  void send(std::string_view bytes);
  void closeInput();
  // Waits until standard output holds the text, counted from byte `from`.
  bool waitForOut(std::string_view text, std::size_t from = 0, int timeoutMs = 5000);
  // Reads both outputs until the program ends; the exit status, or 128 plus
  // the signal that ended it; nullopt (and killed) on time-out.
  std::optional<int> waitExit(int timeoutMs = 10000);
  void signal(int sig);
  // Whether the program waits to write into a pipe whose reader takes
  // nothing (the kernel's wait channel says so); nothing is read here.
  bool waitsToWrite() const;
  // As waitExit, but reads neither output: the program finds nobody
  // reading them.
  std::optional<int> waitExitUnread(int timeoutMs = 10000);
  pid_t pid() const { return pid_; }

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  // Waits for the end until the time `end`; past it, kills the program.
  std::optional<int> reapBy(std::int64_t end);
  bool pump(int timeoutMs);
  pid_t pid_ = -1;
  int in_ = -1, outFd_ = -1, errFd_ = -1;
  std::string out_, err_;
  std::optional<int> status_;
};

struct PipeRun {
  int status = -1;
  std::string out, err;
};

// The whole input at once, then its end.
PipeRun runWithInput(const std::string& program, const std::string& folder, std::string_view input,
                     const PipeOptions& options = {});

// The first byte that a stream of lines must not hold (a control byte other
// than the line feed, or DEL), as "0x.. at N", or "" when there is none.
std::string controlByte(std::string_view out);

}  // namespace mervo::e2e
