// The real services on a Linux terminal.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace mervo::platform {

// How a program ends on a hang-up, kill, Ctrl-C or Ctrl-\: at once, with the
// terminal restored (kavi, mervo-setup); or from its main flow, where the
// key read throws Interrupted so that the program can save first (mervo).
enum class SignalHandling { endAtOnce, fromMainFlow };

// Owns the real implementation of every service. Constructing it takes over
// the terminal (the full screen, code page 437 through our own table);
// endProcess and the destructor give it back. A write past the file-size limit fails with
// EFBIG rather than ending the process.
class LinuxPlatform {
 public:
  virtual ~LinuxPlatform() = default;
  virtual Services& services() = 0;
};

// The full-screen form: the terminal of makeFullScreenTerminal and the real
// files, clock, speaker and runner. With a seed, every random pick comes from
// a generator started from it and the re-seeds fold in no clock, so that a
// run can be repeated.
std::unique_ptr<LinuxPlatform> makeFullScreenPlatform(
    SignalHandling handling = SignalHandling::endAtOnce,
    std::optional<std::uint32_t> seed = std::nullopt);

// The pieces, usable on their own (the tests take them one by one).

// The full-screen terminal, on termios and the terminal's terminfo entry.
// Grids of 80x25 and 80x24 are the text screen and need a terminal of at
// least 80x24 (a smaller one shows a request to enlarge it; one of 24 rows
// shows a 25-row screen without a row); any other grid is a frame sized to
// the terminal and is drawn as far as it fits. Only one may exist at a time.
// With fromMainFlow, a key read throws Interrupted once a signal to end has
// come, and a terminal that goes away counts as a hang-up; with endAtOnce,
// the read gives the terminal back and ends the process as the signal would.
// Ctrl-Z stops the process from the waits, after taking every key the
// terminal holds, and a resize is drawn at once.
std::unique_ptr<TerminalDevice> makeFullScreenTerminal(
    SignalHandling handling = SignalHandling::endAtOnce);
// Gives the terminal back for good; safe to call more than once.
void releaseFullScreenTerminal();

// The signals that ask a program to end: Ctrl-C, kill, a hang-up, Ctrl-\.
inline constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The signal to end that has come and waits for the main flow (0: none), the
// way to note one, and the descriptor that becomes readable when one comes;
// a wait that found it readable empties it.
int pendingEndSignal();
void noteEndSignal(int sig);
int endSignalWakeFd();
void drainEndSignalWake();

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later becomes its standard input, output or
// error (the conversation written into the lock file). The first call in
// every main.
void openStandardStreams();

// One copy per data folder: an exclusive flock on kFolderLockFile in the
// current folder, held until the process ends (the kernel releases it, so
// no stale lock survives a crash) and inherited by the programs it starts.
// The lock file must be a regular file of its own: a symbolic link, a
// folder or a FIFO in its place is refused, since a lock taken through it
// would not keep a second copy out.
inline constexpr const char* kFolderLockFile = ".mervo.lock";
enum class FolderLock {
  held,         // taken by this process
  inherited,    // held by the mervo that started this process
  busy,         // another process holds it
  unavailable,  // no file can be created in the folder, so nothing can be saved in it either
  refused       // the lock file cannot be opened as a regular file and locked
};
// With refused, problem (when given) is the line that tells why, for
// instance "cannot lock this folder (/home/ann): .mervo.lock is not a
// regular file".
FolderLock lockDataFolder(std::string* problem = nullptr);

// Removes the lock file, while it is still held, when this process made it
// (there was none before its lockDataFolder): for a run that ends having
// written nothing, so that it leaves nothing behind.
void removeMadeLockFile();

// Removes the temporary files that a process of this system left behind when
// it died during a save (those of live processes stay).
void removeStaleTemporaries();

class SystemClock : public Clock {
 public:
  std::string timeOfDay() override;
  std::string date() override;
  double secondsSinceMidnight() override;
  std::int64_t monotonicMs() override;

 private:
  // The local time of day of the whole second read last: a read within the
  // same second (the re-seeds of a line) needs no local-time conversion.
  std::int64_t lastSecond_ = -1;
  double lastSecondOfDay_ = 0;
};

// xoshiro128**, seeded from the system's entropy; a re-seed mixes the clock
// value and a re-seed counter into half the state and keeps the other half.
// One started from a fixed seed ignores the re-seeds.
class XoshiroRandom : public Random {
 public:
  XoshiroRandom();
  explicit XoshiroRandom(std::uint64_t seed);
  // Started from the fixed seed when there is one, else from the entropy.
  static XoshiroRandom startedFrom(std::optional<std::uint32_t> seed);
  float uniform() override;
  void reseed(double secondsSinceMidnight) override;

 private:
  std::uint32_t next();
  std::uint32_t s_[4];
  std::uint64_t reseeds_ = 0;
  bool fixed_ = false;
};

// KDMKTONE on a Linux virtual console; elsewhere the terminal's bell.
class ConsoleSpeaker : public Speaker {
 public:
  explicit ConsoleSpeaker(TerminalDevice& device) : device_(device) {}
  void tone(double hz, double ticks) override;

 private:
  TerminalDevice& device_;
};

// Plain names in the current folder only: names holding "/" and the names
// "." and ".." are refused.
class FolderFiles : public Files {
 public:
  FileContents readUpTo(const std::string& name, std::size_t limit) override;
  FileResult write(const std::string& name, std::string_view data,
                   FileAccess access = FileAccess::shared) override;
  FileResult remove(const std::string& name) override;
  FileResult keepAside(const std::string& name, std::string& keptAs) override;
  static bool plainName(const std::string& name);
};

// FolderFiles that leaves a file alone when the bytes to write are those it
// last wrote or read there and the file has not been touched since (same
// inode, size and times): saving an unchanged memory costs a stat, not a
// rewrite flushed to disk. A read of such a file answers those bytes after
// the same one stat.
class SparingFiles : public Files {
 public:
  FileContents readUpTo(const std::string& name, std::size_t limit) override;
  FileResult write(const std::string& name, std::string_view data,
                   FileAccess access = FileAccess::shared) override;
  FileResult remove(const std::string& name) override;
  FileResult keepAside(const std::string& name, std::string& keptAs) override {
    return files_.keepAside(name, keptAs);
  }
  bool untouchedSinceWritten(const std::string& name) override;

  struct Known {
    std::string data;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds
    bool written = false;  // the bytes were written, or found when they were to be
    bool operator==(const Known&) const = default;
  };

 private:
  void remember(const std::string& name, std::string data, bool written);
  FolderFiles files_;
  std::map<std::string, Known> known_;
};

// glob(3) below the current folder; absolute patterns and ".." parts are
// refused, so a typed pattern cannot reach outside it.
class FolderSearch : public FileSearch {
 public:
  std::vector<DirEntry> list(const std::string& pattern) override;
  std::string currentDirectory() override;
  std::uint64_t freeBytes() override;
};

// The standard input of a program that SpawnRunner starts, for a parent
// that has read ahead: the program must get those bytes first.
class InputRelay {
 public:
  virtual ~InputRelay() = default;
  // The descriptor to give the program as its standard input, or -1 to let
  // it share the parent's.
  virtual int open() = 0;
  // Hands the program its input until it has ended (it is not reaped) or a
  // signal to end has come; the signals to end are held back but inside
  // its waits, which let them in through waitMask.
  virtual void relayWhileRunning(pid_t pid, const sigset_t& waitMask) = 0;
  // Once the program has ended (or could not start): takes back what it
  // left unread.
  virtual void takeBack() = 0;
};

// Finds the program next to our own executable, then on the PATH (absolute
// entries only), and runs it without a shell while the device is suspended.
// A signal to end that comes while it runs is passed on to it, and one that
// has not ended two seconds later is killed; run then returns, and the next
// wait of the device throws Interrupted. One that came before the program
// started keeps it from starting: run throws Interrupted.
class SpawnRunner : public ProgramRunner {
 public:
  // The options go to every program started ("--plain").
  explicit SpawnRunner(TerminalDevice& device, std::vector<std::string> options = {},
                       InputRelay* relay = nullptr)
      : device_(device), options_(std::move(options)), relay_(relay) {}
  FileResult run(const std::string& program) override;
  // The absolute path that run would start, or "" when there is none.
  static std::string findProgram(const std::string& program);

 private:
  TerminalDevice& device_;
  std::vector<std::string> options_;
  InputRelay* relay_;
};

// For a platform of another form: the signal handling of makeFullScreenPlatform.
// For every main: the process control that restores the terminal (if any)
// and ends the process.
void catchSignalsToEnd(SignalHandling handling);
ProcessControl& exitingProcess();

}  // namespace mervo::platform
