// The line form on the standard streams.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/line_form.h"
#include "platform/linux/plain.h"
#include "platform/linux/waits.h"

namespace mervo::platform {

namespace {

Charset localeCharset() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 =
      codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  return utf8 ? Charset::utf8 : Charset::ascii;
}

// How long the input must be quiet to count as paused.
constexpr int kPauseMs = 100;

// Where the output goes once a signal to end has come while, or before, the
// main flow writes it: /dev/null, so that a reader that takes nothing (a
// bridge that hangs, a terminal stopped with Ctrl-S) cannot keep the main
// flow from the save.
int gOutputNullFd = -1;
volatile sig_atomic_t gWritingOutput = 0;

void moveOutputToNull() {
  if (gOutputNullFd >= 0) ::dup2(gOutputNullFd, STDOUT_FILENO);
}

// Standard input, read in one of two ways. Ahead (mervo): in blocks, and a
// program it starts gets the lines read ahead, and then the rest, through a
// pipe of its own (InputRelay), and gives back what it left unread. Exact
// (the programs mervo starts): never past the line asked for, so that the
// lines after it stay for the parent: a regular file in blocks with the
// offset set just past the line, anything else (a pipe, a terminal) a byte
// at a time, as many as are known to wait.
class StandardStreams final : public LineDevice, public TerminalDevice, public InputRelay {
 public:
  explicit StandardStreams(SignalHandling handling)
      : handling_(handling), ahead_(handling == SignalHandling::fromMainFlow) {
    typed_ = ::isatty(STDIN_FILENO) == 1;
    outputAtTerminal_ = ::isatty(STDOUT_FILENO) == 1;
    echoed_ = typed_ && outputAtTerminal_;
    struct stat st {};
    regular_ = ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode);
    if (fromMainFlow() && gOutputNullFd < 0)
      gOutputNullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Lines go out in blocks; each wait for input sends them first.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  }

  // LineDevice.
  void write(std::string_view bytes) override {
    WritingOutput writing(fromMainFlow());
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) noteOutputError();
  }

  void flush() override {
    WritingOutput writing(fromMainFlow());
    if (std::fflush(stdout) != 0) noteOutputError();
  }

  void finish() override {
    flush();
    // Of mervo's output a reader that went away is a hang-up (checkOutput).
    if (outputError_ && !(fromMainFlow() && readerGone())) throw OutputFailed{outputError_};
  }

  void writeProblem(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }

  std::optional<std::string> readLine(std::size_t maxBytes) override {
    checkSignal();
    checkOutput();
    if (ended_) return std::nullopt;
    std::string line;
    bool any = false;
    for (;;) {
      if (next_ == held_ && !fill()) {
        ended_ = true;
        break;
      }
      const char* from = block_.data() + next_;
      const std::size_t size = held_ - next_;
      const auto* feed = static_cast<const char*>(std::memchr(from, '\n', size));
      const std::size_t taken = feed ? static_cast<std::size_t>(feed - from) : size;
      if (line.size() < maxBytes) line.append(from, std::min(taken, maxBytes - line.size()));
      next_ += taken;
      any = any || taken > 0;
      if (feed) {
        ++next_;
        any = true;
        break;
      }
    }
    commitOffset();
    if (!any) return std::nullopt;
    return line;
  }

  bool typedAtTerminal() override { return typed_; }
  bool echoedWithOutput() override { return echoed_; }
  // A line read ahead, bytes known to wait, the end or a file read exactly
  // is no pause; otherwise the replies go out and the input has a moment.
  bool inputPaused() override {
    if (ended_ || inputDone_ || (!ahead_ && regular_) || waiting_ > 0) return false;
    if (std::memchr(block_.data() + next_, '\n', held_ - next_) != nullptr) return false;
    flush();
    checkOutput();
    return !inputWithin(kPauseMs);
  }

  // TerminalDevice: no cells to show, and no keys; a program it starts
  // finds everything said so far on the output.
  void present(const CellGrid&, int, int, bool) override {}
  int rows() override { return 0; }
  int cols() override { return 0; }
  int takeKey(int) override { return kNoKey; }
  bool peekKey(int) override { return false; }
  // Nothing is paced in lines.
  void pause(int) override {}
  void suspend() override {
    flush();
    if (!ahead_) dropBlock();
    // The program may read what was known to wait.
    waiting_ = 0;
  }
  void resume() override {}
  void bell() override {}

  // InputRelay: only a program that reads ahead hands its input on. A
  // terminal gives a read one typed line at most, so nothing waits in the
  // block there, and the program started gets the terminal itself.
  int open() override {
    relay_[0] = relay_[1] = -1;
    if (!ahead_ || typed_ || ::pipe2(relay_, O_CLOEXEC) != 0) return -1;
    ::fcntl(relay_[1], F_SETFL, O_NONBLOCK);
    return relay_[0];
  }

  void relayWhileRunning(pid_t pid, const sigset_t& waitMask) override;
  void takeBack() override;

 private:
  bool fromMainFlow() const { return handling_ == SignalHandling::fromMainFlow; }

  // Marks a write of the output for the signal handler (detachPlainOutput);
  // a signal that came before the mark is seen here.
  class WritingOutput {
   public:
    explicit WritingOutput(bool marked) : marked_(marked) {
      if (!marked_) return;
      gWritingOutput = 1;
      if (pendingEndSignal()) moveOutputToNull();
    }
    ~WritingOutput() {
      if (marked_) gWritingOutput = 0;
    }
    WritingOutput(const WritingOutput&) = delete;
    WritingOutput& operator=(const WritingOutput&) = delete;

   private:
    bool marked_;
  };

  // Reads more input into the block; false at its end.
  bool fill() {
    if (inputDone_) return false;
    if (!ahead_ && regular_) return fillFromFile();
    next_ = held_ = 0;
    block_.resize(kBlockSize);
    for (;;) {
      if (waiting_ == 0) waitForInput();
      const ssize_t n = ::read(STDIN_FILENO, block_.data(), ahead_ ? block_.size() : 1);
      if (n > 0) {
        held_ = static_cast<std::size_t>(n);
        waiting_ = waiting_ > n ? waiting_ - n : 0;
        return true;
      }
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        endInput(n < 0 ? errno : 0);
        return false;
      }
      if (errno == EINTR) {
        checkSignal();
        continue;
      }
      waiting_ = 0;
    }
  }

  // Reads a block at the offset without moving it; the offset moves past
  // each line taken (commitOffset), without a read.
  bool fillFromFile() {
    commitOffset();
    const off_t at =
        held_ > 0 ? blockStart_ + static_cast<off_t>(held_) : ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    block_.resize(kBlockSize);
    ssize_t n;
    do n = at < 0 ? -1 : ::pread(STDIN_FILENO, block_.data(), block_.size(), at);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      if (at >= 0) return false;
      regular_ = false;  // not seekable after all
      held_ = next_ = committed_ = 0;
      return fill();
    }
    blockStart_ = at;
    held_ = static_cast<std::size_t>(n);
    next_ = committed_ = 0;
    return true;
  }

  // Sets the offset of an exactly read file past the bytes taken; the block
  // stays for the next line until a program started meanwhile may have
  // read on (suspend).
  void commitOffset() {
    if (ahead_ || !regular_ || held_ == 0 || committed_ == next_) return;
    ::lseek(STDIN_FILENO, blockStart_ + static_cast<off_t>(next_), SEEK_SET);
    committed_ = next_;
  }

  void dropBlock() {
    commitOffset();
    if (regular_) held_ = next_ = committed_ = 0;
  }

  // Input that ends at a terminal whose other end has closed is a hang-up,
  // whether or not SIGHUP has come yet (the terminal wakes its readers
  // first): the program ends as that signal ends it. Ctrl-D at a terminal
  // that stays is the end of the input.
  void endInput(int error) {
    inputDone_ = true;
    if (!fromMainFlow() || !typed_) return;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    termios modes{};
    const bool hungUp = error == EIO || (::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP)) ||
                        (::tcgetattr(STDIN_FILENO, &modes) != 0 && errno == EIO);
    if (!hungUp) return;
    noteEndSignal(SIGHUP);
    throw Interrupted{};
  }

  // Nobody takes what is said: a reader that went away, or a terminal that
  // hung up.
  bool readerGone() const {
    return outputError_ == EPIPE || (outputError_ == EIO && outputAtTerminal_);
  }

  void noteOutputError() {
    if (!outputError_) outputError_ = errno ? errno : EIO;
  }

  // Nobody reads what is said: end as a hang-up would. Any other failure
  // is the program's to tell.
  void checkOutput() {
    if (!outputError_ || !fromMainFlow()) return;
    if (!readerGone()) throw OutputFailed{outputError_};
    noteEndSignal(SIGHUP);
    throw Interrupted{};
  }

  void checkSignal() {
    if (fromMainFlow() && pendingEndSignal()) throw Interrupted{};
  }

  // Whether input waits (or its end) within timeoutMs (negative: without
  // limit); a signal to end wakes the wait and ends it through checkSignal.
  bool inputWithin(int timeoutMs) {
    const int wake = fromMainFlow() ? endSignalWakeFd() : -1;
    const HeldEndSignals held(fromMainFlow());
    const timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    for (;;) {
      checkSignal();
      pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
      const int n =
          ::ppoll(p, wake >= 0 ? 2 : 1, timeoutMs < 0 ? nullptr : &limit, &held.waitMask());
      if (n == 0) return false;
      if (n < 0) continue;  // a signal: looked at above
      if (wake >= 0 && (p[1].revents & POLLIN)) {
        drainEndSignalWake();
        checkSignal();
      }
      if (p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) return true;
    }
  }

  // Sends what was said, sleeps until input waits (or its end), and learns
  // how many bytes wait, so that an exact read takes those without a sleep
  // each.
  void waitForInput() {
    flush();
    checkOutput();
    inputWithin(-1);
    int count = 0;
    waiting_ = ::ioctl(STDIN_FILENO, FIONREAD, &count) == 0 && count > 0 ? count : 1;
  }

  SignalHandling handling_;
  bool ahead_;
  bool typed_ = false, echoed_ = false, regular_ = false;
  bool outputAtTerminal_ = false;  // standard output is a terminal
  int outputError_ = 0;
  bool ended_ = false;
  static constexpr std::size_t kBlockSize = 1 << 16;
  // What was read and not yet taken: block_[next_, held_).
  std::string block_;
  bool inputDone_ = false;  // standard input has reached its end
  // Of a file read exactly: the offset of the block, and how far the offset
  // has been moved past the lines taken.
  off_t blockStart_ = 0;
  std::size_t held_ = 0, next_ = 0, committed_ = 0;
  long waiting_ = 0;  // bytes of a stream known to wait
  int relay_[2] = {-1, -1};
  std::string relayed_;  // read ahead or from standard input, not yet in the pipe
};

// While the program runs: the bytes read ahead, then what comes on standard
// input, go into its pipe as it takes them. A signal to end stops it: the
// program is about to be told to end, and the chat after it.
void StandardStreams::relayWhileRunning(pid_t pid, const sigset_t& waitMask) {
  relayed_.assign(block_.data() + next_, held_ - next_);
  next_ = held_ = 0;
  std::string& pending = relayed_;
  const int exitFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  while (!pendingEndSignal()) {
    if (pending.empty() && inputDone_ && relay_[1] >= 0) {
      ::close(relay_[1]);  // the program finds the end of input too
      relay_[1] = -1;
    }
    pollfd p[3] = {{exitFd, POLLIN, 0},
                   {pending.empty() ? -1 : relay_[1], POLLOUT, 0},
                   {pending.empty() && !inputDone_ ? STDIN_FILENO : -1, POLLIN, 0}};
    // Without a pidfd, the end is looked for every tenth of a second.
    const timespec tenth{0, 100000000L};
    if (::ppoll(p, 3, exitFd >= 0 ? nullptr : &tenth, &waitMask) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (exitFd >= 0 ? p[0].revents != 0 : childHasEnded(pid)) break;
    if (p[1].revents & (POLLOUT | POLLERR)) {
      const ssize_t n = ::write(relay_[1], pending.data(), pending.size());
      if (n > 0) pending.erase(0, static_cast<std::size_t>(n));
    }
    if (p[2].revents) {
      char in[1 << 16];
      const ssize_t n = ::read(STDIN_FILENO, in, sizeof in);
      if (n > 0)
        pending.append(in, static_cast<std::size_t>(n));
      else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        inputDone_ = true;
    }
  }
  if (exitFd >= 0) ::close(exitFd);
}

// What the program left in its pipe comes first again, then the rest of
// what was read ahead.
void StandardStreams::takeBack() {
  if (relay_[1] >= 0) ::close(relay_[1]);
  std::string left;
  if (relay_[0] >= 0) {
    ::fcntl(relay_[0], F_SETFL, O_NONBLOCK);
    for (char in [1 << 16];;) {
      const ssize_t n = ::read(relay_[0], in, sizeof in);
      if (n <= 0) break;
      left.append(in, static_cast<std::size_t>(n));
    }
    ::close(relay_[0]);
  }
  relay_[0] = relay_[1] = -1;
  if (relayed_.empty() && left.empty()) return;  // a program that could not start read nothing
  left += relayed_;
  relayed_.clear();
  block_ = std::move(left);
  next_ = 0;
  held_ = block_.size();
}

class SilentSpeaker final : public Speaker {
 public:
  void tone(double, double) override {}
};

class PlainPlatform final : public LinuxPlatform {
 public:
  PlainPlatform(SignalHandling handling, std::optional<std::uint32_t> seed)
      : streams_(handling),
        lines_(streams_, localeCharset()),
        console_(streams_, lines_),
        random_(XoshiroRandom::startedFrom(seed)),
        runner_(streams_, {"--plain"}, &streams_),
        services_{console_, clock_, random_, speaker_, files_, search_, runner_} {
    catchSignalsToEnd(handling);
    // A reader that went away is told at the next read, as a hang-up.
    std::signal(SIGPIPE, SIG_IGN);
  }

  Services& services() override { return services_; }

 private:
  StandardStreams streams_;
  LineForm lines_;
  LineConsole console_;
  SystemClock clock_;
  XoshiroRandom random_;
  SilentSpeaker speaker_;
  SparingFiles files_;
  FolderSearch search_;
  SpawnRunner runner_;
  Services services_;
};

}  // namespace

void detachPlainOutput() {
  if (gWritingOutput) moveOutputToNull();
}

std::unique_ptr<LinuxPlatform> makePlainPlatform(SignalHandling handling,
                                                 std::optional<std::uint32_t> seed) {
  return std::make_unique<PlainPlatform>(handling, seed);
}

std::unique_ptr<LinuxPlatform> makePlatform(SignalHandling handling, const StartOptions& options) {
  if (options.plain) return makePlainPlatform(handling, options.seed);
  return makeFullScreenPlatform(handling, options.seed);
}

}  // namespace mervo::platform
