// In-memory fakes of every platform service, for tests that run the programs
// in-process: scripted keys and random picks, a clock the test sets, files in
// a map, a program runner that records what it was asked to start.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services.h"

namespace mervo::platform {

// Thrown when a test's script of keys or picks runs out: the program would
// wait for input the test never planned to give.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FakeClock : public Clock {
 public:
  std::string timeOfDay() override;
  std::string date() override { return dateText; }
  double secondsSinceMidnight() override { return seconds; }
  std::int64_t monotonicMs() override { return monotonic; }

  void set(int h, int m, int s) { seconds = h * 3600 + m * 60 + s; }
  void advanceMs(std::int64_t ms);

  double seconds = 12 * 3600;  // noon
  std::string dateText = "12-23-2026";
  std::int64_t monotonic = 0;
};

// Keys come from a script. A take without limit with an empty script throws
// ScriptExhausted; a timed wait with nothing scripted lets the time pass on
// the fake clock and answers kNoKey, but after kMostIdleWaits of those in a
// row it throws ScriptExhausted too: the program polls for a key that will
// never come. Typed keys come one at a time, each once the program waits
// for it, so a take of 0 ms finds none; pasted keys have all arrived
// already, so it takes them. A peek sees either coming.
class FakeTerminal : public TerminalDevice {
 public:
  static constexpr int kTimeout = -2;      // script entry: one timed wait expires
  static constexpr int kSignal = -3;       // script entry: the read throws Interrupted
  static constexpr int kPasted = 1 << 20;  // flag of a script entry: pasted
  // More than any screen of these programs waits between two keys.
  static constexpr long kMostIdleWaits = 100;

  explicit FakeTerminal(FakeClock* clock = nullptr) : clock_(clock) {}

  void present(const CellGrid& grid, int row, int col, bool visible) override;
  int rows() override { return rows_; }
  int cols() override { return cols_; }
  int takeKey(int timeoutMs) override;
  // A scripted key counts as arrived; a timed-out entry is one wait that
  // found nothing. A look (0 ms) shows no screen and is no idle wait.
  bool peekKey(int timeoutMs) override;
  void pause(int ms) override;
  void redraw() override { ++redraws; }
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }
  void bell() override { ++bells; }

  void press(int key) { keys.push_back(key); }
  void type(std::string_view text);
  void typeLine(std::string_view text);  // text then Enter
  void paste(std::string_view text);
  void expire() { keys.push_back(kTimeout); }
  void interrupt() { keys.push_back(kSignal); }
  void setSize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
  }

  std::deque<int> keys;
  int presents = 0, suspends = 0, resumes = 0, bells = 0, redraws = 0;
  int polls = 0;  // timed reads that found no key
  // The last grid presented (graphics frames included).
  std::unique_ptr<CellGrid> lastGrid;
  // With keepScreens set, the grid shown at every wait for a key (every
  // take but of 0 ms, every peek but a look), in order.
  bool keepScreens = false;
  std::vector<CellGrid> screens;

 private:
  int arrivedKey();
  bool lookForKey();

  FakeClock* clock_;
  int rows_ = 25, cols_ = 80;
  long idleReads_ = 0;
};

// Picks come from a list of u values; past its end, `fallback` is used when
// set, otherwise ScriptExhausted is thrown.
class ScriptedRandom : public Random {
 public:
  ScriptedRandom() = default;
  explicit ScriptedRandom(std::vector<float> u) : values(std::move(u)) {}
  float uniform() override;
  void reseed(double) override { ++reseeds; }

  void add(std::initializer_list<float> u) { values.insert(values.end(), u); }
  std::size_t remaining() const { return values.size() - next; }

  std::vector<float> values;
  std::size_t next = 0;
  std::optional<float> fallback;
  int reseeds = 0;
};

class FakeSpeaker : public Speaker {
 public:
  void tone(double hz, double ticks) override { tones.push_back({hz, ticks}); }
  std::vector<std::pair<double, double>> tones;
};

class MemoryFiles : public Files {
 public:
  FileContents readUpTo(const std::string& name, std::size_t limit) override;
  FileResult write(const std::string& name, std::string_view data,
                   FileAccess access = FileAccess::shared) override;
  FileResult remove(const std::string& name) override;
  FileResult keepAside(const std::string& name, std::string& keptAs) override;
  // A file still as this fake last wrote it, and not made unwritable or
  // unreadable since.
  bool untouchedSinceWritten(const std::string& name) override;

  std::map<std::string, std::string> files;
  std::map<std::string, FileAccess> access;  // of every file written
  std::map<std::string, int> writeCounts;    // successful writes, by name
  std::vector<std::string> readOnly;         // names whose writes and removals fail (EACCES)
  int allWritesFail = 0;                     // an errno every write fails with (a full disk)
  // Names whose reads fail with the errno; EACCES also holds the file as it
  // is, as a file its user may not read is held.
  std::map<std::string, int> readErrors;
  std::vector<std::string> special;               // names that are not regular files
  std::map<std::string, std::size_t> readLimits;  // the limit of the latest read
  int keepFails = 0;                              // an errno every keepAside fails with
  // Called with the name before each write is tried, to see what else
  // stands at that moment.
  std::function<void(const std::string&)> beforeWrite;

 private:
  bool held(const std::string& name) const;
  std::map<std::string, std::string> written_;  // the bytes of each file's latest write
};

class FakeFileSearch : public FileSearch {
 public:
  std::vector<DirEntry> list(const std::string& pattern) override;
  std::string currentDirectory() override { return directory; }
  std::uint64_t freeBytes() override { return free; }

  std::vector<DirEntry> entries;  // matched with the same wildcard rules
  std::string directory = "/home/user/chat";
  std::uint64_t free = 1234567;
  std::vector<std::string> patterns;  // what was asked for
};

class FakeProgramRunner : public ProgramRunner {
 public:
  FileResult run(const std::string& program) override;

  std::vector<std::string> started;
  // Called in place of the program; answering false means it could not
  // start (ENOENT).
  std::map<std::string, std::function<bool()>> programs;
};

// Every fake wired together, with the Services bundle the programs take.
struct FakeServices {
  FakeServices();

  FakeClock clock;
  FakeTerminal terminal{&clock};
  ScreenConsole console{terminal};
  ScriptedRandom random;
  FakeSpeaker speaker;
  MemoryFiles files;
  FakeFileSearch search;
  FakeProgramRunner runner;
  Services services;

  Screen& screen() { return console.screen(); }
};

// Matches a name against a wildcard pattern, "*" any run and "?" one byte.
bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace mervo::platform
