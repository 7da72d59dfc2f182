// The line form on the standard streams.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/line_form.h"
#include "platform/linux/plain.h"

namespace mervo::platform {

namespace {

Charset localeCharset() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 =
      codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  return utf8 ? Charset::utf8 : Charset::ascii;
}

// Standard input is read without reading ahead: a program this one starts
// inherits it and must find the lines after the one just read. A regular
// file is read in blocks and the offset set just past the line; anything
// else (a pipe, a terminal) a byte at a time, as many as are known to wait.
class StandardStreams final : public LineDevice, public TerminalDevice {
 public:
  explicit StandardStreams(SignalHandling handling) : handling_(handling) {
    typed_ = ::isatty(STDIN_FILENO) == 1;
    echoed_ = typed_ && ::isatty(STDOUT_FILENO) == 1;
    struct stat st{};
    regular_ = ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode);
    // Lines go out in blocks; each read of input sends them first.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  }

  // LineDevice.
  void write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) outputLost_ = true;
  }

  void flush() override {
    if (std::fflush(stdout) != 0) outputLost_ = true;
  }

  void writeProblem(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }

  std::optional<std::string> readLine(std::size_t maxBytes) override {
    checkOutput();
    if (ended_) return std::nullopt;
    std::string line;
    bool any = false;
    for (;;) {
      const int b = nextByte();
      if (b < 0) ended_ = true;
      if (b < 0 || b == '\n') break;
      any = true;
      if (line.size() < maxBytes) line.push_back(static_cast<char>(b));
    }
    commitOffset();
    if (ended_ && !any) return std::nullopt;
    return line;
  }

  bool typedAtTerminal() override { return typed_; }
  bool echoedWithOutput() override { return echoed_; }

  // TerminalDevice: no cells to show, and no keys; a program it starts
  // finds everything said so far on the output.
  void present(const CellGrid&, int, int, bool) override {}
  int rows() override { return 0; }
  int cols() override { return 0; }
  int readKey(int) override { return kNoKey; }
  bool keyWaiting() override { return false; }
  // Nothing is paced in lines.
  void pause(int) override {}
  void suspend() override {
    flush();
    dropBlock();
  }
  void resume() override {}
  void bell() override {}

 private:
  bool fromMainFlow() const { return handling_ == SignalHandling::fromMainFlow; }

  // The next byte of input, or -1 at its end.
  int nextByte() {
    if (next_ < held_) return static_cast<unsigned char>(block_[next_++]);
    return regular_ ? nextFileByte() : nextStreamByte();
  }

  // Reads a block at the offset without moving it, and moves it one byte at
  // a time as bytes are taken (in the buffer, without a system call).
  int nextFileByte() {
    commitOffset();
    const off_t at = held_ > 0 ? blockStart_ + static_cast<off_t>(held_)
                               : ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    ssize_t n;
    do n = at < 0 ? -1 : ::pread(STDIN_FILENO, block_, sizeof block_, at);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      if (at < 0) regular_ = false;  // not seekable after all
      return regular_ ? -1 : nextStreamByte();
    }
    blockStart_ = at;
    held_ = static_cast<std::size_t>(n);
    next_ = committed_ = 0;
    return static_cast<unsigned char>(block_[next_++]);
  }

  // Sets the offset past the bytes taken; the block stays for the next line
  // until a program started meanwhile may have read on (suspend).
  void commitOffset() {
    if (held_ == 0 || committed_ == next_) return;
    ::lseek(STDIN_FILENO, blockStart_ + static_cast<off_t>(next_), SEEK_SET);
    committed_ = next_;
  }

  void dropBlock() {
    commitOffset();
    held_ = next_ = committed_ = 0;
  }

  int nextStreamByte() {
    if (waiting_ == 0) {
      flush();  // what was said goes out before a wait for what comes next
      checkOutput();
      waitForInput();
    }
    unsigned char b = 0;
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, &b, 1);
      if (n == 1) break;
      if (n == 0) return -1;
      if (errno == EINTR) {
        checkSignal();
        continue;
      }
      if (errno == EAGAIN) {
        flush();
        waitForInput();
        continue;
      }
      return -1;
    }
    if (waiting_ > 0) --waiting_;
    return b;
  }

  // Nobody reads what is said: end as a hang-up would.
  void checkOutput() {
    if (!outputLost_ || !fromMainFlow()) return;
    noteEndSignal(SIGHUP);
    throw Interrupted{};
  }

  void checkSignal() {
    if (fromMainFlow() && pendingEndSignal()) throw Interrupted{};
  }

  // Sleeps until input waits (or its end), or a signal to end comes, and
  // learns how many bytes wait, so those are read without a sleep each.
  void waitForInput() {
    const int wake = fromMainFlow() ? endSignalWakeFd() : -1;
    for (;;) {
      checkSignal();
      pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
      const int n = ::poll(p, wake >= 0 ? 2 : 1, -1);
      if (n < 0) continue;  // a signal: looked at above
      if (wake >= 0 && (p[1].revents & POLLIN)) {
        drainEndSignalWake();
        checkSignal();
      }
      if (p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) break;
    }
    int count = 0;
    waiting_ = ::ioctl(STDIN_FILENO, FIONREAD, &count) == 0 && count > 0 ? count : 1;
  }

  SignalHandling handling_;
  bool typed_ = false, echoed_ = false, regular_ = false;
  bool outputLost_ = false, ended_ = false;
  // A regular file's block: its offset, the bytes held and the next one.
  char block_[1 << 14];
  off_t blockStart_ = 0;
  std::size_t held_ = 0, next_ = 0, committed_ = 0;
  long waiting_ = 0;  // bytes of a stream known to wait
};

class SilentSpeaker final : public Speaker {
 public:
  void tone(double, double) override {}
};

class PlainPlatform final : public LinuxPlatform {
 public:
  PlainPlatform(SignalHandling handling, std::optional<std::uint32_t> seed)
      : streams_(handling),
        lines_(streams_, localeCharset()),
        console_(streams_, &lines_),
        random_(XoshiroRandom::startedFrom(seed)),
        runner_(streams_, {"--plain"}),
        services_{console_, clock_, random_, speaker_, files_, search_, runner_, exitingProcess()} {
    catchSignalsToEnd(handling);
    // A reader that went away is told at the next read, as a hang-up.
    std::signal(SIGPIPE, SIG_IGN);
  }

  Services& services() override { return services_; }

 private:
  StandardStreams streams_;
  LineForm lines_;
  Console console_;
  SystemClock clock_;
  XoshiroRandom random_;
  SilentSpeaker speaker_;
  SparingFiles files_;
  FolderSearch search_;
  SpawnRunner runner_;
  Services services_;
};

}  // namespace

std::unique_ptr<LinuxPlatform> makePlainPlatform(SignalHandling handling,
                                                 std::optional<std::uint32_t> seed) {
  return std::make_unique<PlainPlatform>(handling, seed);
}

std::unique_ptr<LinuxPlatform> makePlatform(SignalHandling handling, const StartOptions& options) {
  if (options.plain) return makePlainPlatform(handling, options.seed);
  return makeLinuxPlatform(handling, options.seed);
}

}  // namespace mervo::platform
