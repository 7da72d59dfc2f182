// The operating-system services both programs use, one small interface each.
// platform/linux/ holds the real implementations, platform/fakes/ the
// in-memory ones the tests drive.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_form.h"
#include "platform/screen.h"

namespace mervo::platform {

// Key codes: code-page-437 bytes as themselves, Enter 13, Backspace 8,
// Escape 27; keys with no byte form (arrows, function keys) are 256 and up:
// the editing keys by name, every other such key as kOtherKey.
constexpr int kNoKey = -1;
// The time limit of a key wait that waits until a key comes.
constexpr int kWithoutLimit = -1;
constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kEscape = 27;
constexpr int kOtherKey = 256;
constexpr int kUp = 257;
constexpr int kDown = 258;
constexpr int kLeft = 259;
constexpr int kRight = 260;
constexpr int kHome = 261;
constexpr int kEnd = 262;
constexpr int kDelete = 263;
// The control keys the line editor knows, as the bytes they send.
constexpr int kCtrlA = 1;
constexpr int kCtrlE = 5;
constexpr int kCtrlK = 11;
constexpr int kCtrlL = 12;
constexpr int kCtrlU = 21;
constexpr int kCtrlW = 23;

// A real or fake terminal: shows a grid of cells and delivers keys.
class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;
  // Shows the grid; the cursor (1-based) is drawn when cursorVisible.
  virtual void present(const CellGrid& grid, int cursorRow, int cursorCol, bool cursorVisible) = 0;
  // The device's size in cells, for screens that scale to it.
  virtual int rows() = 0;
  virtual int cols() = 0;
  // The two ways to wait for a key. A timeoutMs of kWithoutLimit waits
  // until a key comes; 0 only looks at what has arrived, and never spins.
  //
  // Takes the next key, waiting at most timeoutMs; kNoKey when the time ran
  // out. It blocks on the terminal.
  virtual int takeKey(int timeoutMs) = 0;
  // Waits at most timeoutMs until a key arrives and leaves it for the next
  // take (of this program or, once it has ended, of whoever reads the
  // terminal next); answers whether one came.
  virtual bool peekKey(int timeoutMs) = 0;
  // No key wait: lets ms milliseconds pass whatever keys arrive, which stay
  // for the next take (a stage that keys do not end).
  virtual void pause(int ms) = 0;
  // Draws the whole terminal anew (after something else wrote on it).
  virtual void redraw() {}
  // Hands the terminal to a child program and takes it back afterwards.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  virtual void bell() = 0;
};

// What a print is, so that each form of the console shows what it should.
// The screen draws every role but the caption; the line form of plain mode,
// which a screen reader speaks, prints speech, prompts, problems and
// captions as lines and leaves the rest out.
enum class Role {
  // What the bot or the user says, and the text of answers, pages and
  // listings. A clear in this role is a paragraph break in the line form.
  speech,
  // Where to type ("<You> "): shown by the line form to a person at a
  // terminal only, never to a pipe.
  prompt,
  // The prompt of a wait for a key ("Press a key.."): the screen's alone,
  // since the line form's waits take no key.
  keyPrompt,
  // A failure the user must learn of: on the screen where it is printed,
  // and in the line form a line of its own on standard error.
  problem,
  // Boxes, banners, rules, counters, status lines, art, erasures: the
  // screen's alone. Its line break ends a line of speech but makes no line,
  // and its clear (the redraw of a whole screen) starts nothing new.
  decoration,
  // The words of a picture that the screen shows as a picture: the line
  // form's alone.
  caption,
};

// The console the programs print to: the screen model plus the device that
// shows it. The model is the 80x25 text screen, or 80x24 on a terminal of
// fewer than 25 rows, so that the default size of most terminals works.
// Every print says its role; a ScreenConsole draws it on the model, a
// LineConsole writes it as lines. The layout calls (colours, locate) move
// the model only.
class Console {
 public:
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  TerminalDevice& device() { return device_; }

  void setForeground(int fg) { screen_.setForeground(fg); }
  void setBackground(int bg) { screen_.setBackground(bg); }
  void setColours(int fg, int bg) { screen_.setColours(fg, bg); }
  void locate(int row, int col) { screen_.locate(row, col); }

  // Clears the screen, sized anew to the device (24 or 25 rows), so that a
  // screen begun after a resize fits.
  virtual void clear(Role role) = 0;
  virtual void print(Role role, std::string_view bytes) = 0;
  virtual void printLine(Role role, std::string_view bytes = {}) = 0;
  // As printLine, but the screen breaks the line at a space instead of in a
  // word (a word longer than a row is still split); the line form keeps it
  // one line.
  virtual void printWrappedLine(Role role, std::string_view bytes) = 0;

  // Reads a line with echo and the editing keys of LineEditor, at most
  // maxLength bytes, and ends it with a line break on the screen. Enter
  // ends the line. With a history, Up and Down walk through it and the line
  // is added to it.
  virtual std::string readLine(std::size_t maxLength = 255,
                               std::vector<std::string>* history = nullptr) = 0;
  // Whether keys were left out of the last line read because it was full
  // (a long paste); the caller tells the user. The line form tells that
  // itself, on standard error, and answers false.
  virtual bool lineCut() const { return false; }
  // The two key waits, as the device's. The model is presented before a
  // wait, but a key that has already arrived is taken without one, so
  // keys that arrive together (a paste, typing ahead) are read together
  // and drawn once. A key that ends a peek stays for the next take, so
  // keys typed ahead lose nothing.
  virtual int takeKey(int timeoutMs = kWithoutLimit) = 0;
  virtual bool peekKey(int timeoutMs) = 0;
  // Shows the model on the device now; the line form sends the lines said
  // so far.
  virtual void present() = 0;

  // Whether a read found the input at its end; a terminal never ends.
  virtual bool inputEnded() const { return false; }
  // Before a normal end: the line form sends what it holds, and throws
  // OutputFailed when standard output has failed (other than by a reader
  // that went away); the screen has nothing to send.
  virtual void finishOutput() {}
  // Whether the input is a stream of lines that a program sends, which does
  // not pause between lines as a person does: work that can wait for its
  // pauses (a periodic save) should.
  virtual bool streamedInput() const { return false; }
  // On streamed input, whether it has paused: no line waits, and none came
  // for a moment, which this waits for. Work that waits for a pause does
  // it then, between two reads. Elsewhere false at once.
  virtual bool inputPaused() { return false; }

 protected:
  explicit Console(TerminalDevice& device) : device_(device) { fitToDevice(); }
  // Sizes the model to the device as it is now and clears it.
  void fitToDevice();

  TerminalDevice& device_;
  Screen screen_;
};

// The full screen: every print lands on the model, which the device shows.
class ScreenConsole final : public Console {
 public:
  explicit ScreenConsole(TerminalDevice& device) : Console(device) {}

  void clear(Role role) override;
  void print(Role role, std::string_view bytes) override;
  void printLine(Role role, std::string_view bytes = {}) override;
  void printWrappedLine(Role role, std::string_view bytes) override;
  std::string readLine(std::size_t maxLength = 255,
                       std::vector<std::string>* history = nullptr) override;
  bool lineCut() const override { return lineCut_; }
  int takeKey(int timeoutMs = kWithoutLimit) override;
  bool peekKey(int timeoutMs) override;
  void present() override;

 private:
  bool lineCut_ = false;
};

// The line form (plain mode): what is printed goes out as lines and the
// model, which nothing shows, stays blank; the keys are lines of input, and
// no wait waits.
class LineConsole final : public Console {
 public:
  LineConsole(TerminalDevice& device, LineForm& lines) : Console(device), lines_(lines) {}

  void clear(Role role) override;
  void print(Role role, std::string_view bytes) override;
  void printLine(Role role, std::string_view bytes = {}) override;
  void printWrappedLine(Role role, std::string_view bytes) override { printLine(role, bytes); }
  std::string readLine(std::size_t maxLength = 255,
                       std::vector<std::string>* history = nullptr) override;
  // No wait waits: a take answers Enter at once, and a peek that would
  // wait ends as if a key had come. A mere look (0 ms) finds none, since
  // lines are read only where a line is asked for.
  int takeKey(int = kWithoutLimit) override { return kEnter; }
  bool peekKey(int timeoutMs) override { return timeoutMs != 0; }
  void present() override { lines_.flush(); }

  bool inputEnded() const override { return lines_.inputEnded(); }
  void finishOutput() override { lines_.finish(); }
  bool streamedInput() const override { return lines_.streamed(); }
  bool inputPaused() override { return lines_.inputPaused(); }

 private:
  LineForm& lines_;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string timeOfDay() = 0;  // hh:mm:ss, 24-hour
  virtual std::string date() = 0;       // mm-dd-yyyy
  virtual double secondsSinceMidnight() = 0;
  virtual std::int64_t monotonicMs() = 0;  // for pacing screens
};

class Random {
 public:
  virtual ~Random() = default;
  // Uniform in [0, 1).
  virtual float uniform() = 0;
  // Folds the clock value into the running state; never restarts a fixed
  // sequence, so several re-seeds within one clock tick still differ.
  virtual void reseed(double secondsSinceMidnight) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // A tone of hz hertz for ticks clock ticks (18.2 ticks a second).
  virtual void tone(double hz, double ticks) = 0;
};

// The outcome of a file operation or a program start: error is 0 when it
// succeeded, otherwise the errno value of the step that failed.
struct FileResult {
  int error = 0;
  explicit operator bool() const { return error == 0; }
};

// Who may read a file the programs create: everyone the umask allows, or its
// owner only (a conversation is private).
enum class FileAccess : bool { shared, ownerOnly };

// What a read found. data is empty when nothing could be read: error then
// holds the errno value (ENOENT: there is no such file), or notRegular is set
// for a folder, pipe, device or socket, which is never read.
struct FileContents {
  std::optional<std::string> data;
  int error = 0;
  bool notRegular = false;
  // The file holds more than the limit of the read; data has its start.
  bool cut = false;
};

// Files in the current folder, by plain name.
class Files {
 public:
  // More than any file of this system holds.
  static constexpr std::size_t kAnySize = std::size_t{1} << 24;

  virtual ~Files() = default;
  // Reads at most limit bytes of a regular file, never waiting for a writer.
  virtual FileContents readUpTo(const std::string& name, std::size_t limit) = 0;
  std::optional<std::string> read(const std::string& name) { return readUpTo(name, kAnySize).data; }
  // Writes the whole file through a temporary file renamed into place, so a
  // crash or a full disk never leaves half a file: on failure the old file is
  // whole. A replaced file keeps its permission bits; one its owner made
  // read-only is not replaced (EACCES), and neither is one its user may not
  // read. access applies to a new file.
  virtual FileResult write(const std::string& name, std::string_view data,
                           FileAccess access = FileAccess::shared) = 0;
  // Removes a file under the same rules as a replacement.
  virtual FileResult remove(const std::string& name) = 0;
  // Keeps the file as it is under the first free name of <name>.damaged,
  // <name>.damaged.1, .2 ..., and answers that name in keptAs. The copy is
  // whole and on disk, or not made.
  virtual FileResult keepAside(const std::string& name, std::string& keptAs) = 0;
  // Whether the file still holds the bytes this program last wrote there
  // (or found there when it was to write them), untouched since as far as
  // one look can tell; false when that is not known. A writer whose bytes
  // have not changed since may leave such a file alone.
  virtual bool untouchedSinceWritten(const std::string& name) {
    (void)name;
    return false;
  }
};

struct DirEntry {
  std::string name;
  bool isDirectory = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // seconds since the epoch
};

class FileSearch {
 public:
  virtual ~FileSearch() = default;
  // Entries matching a wildcard pattern ("*" and "?"), relative to the
  // current folder; a pattern with no file-name part lists every entry.
  virtual std::vector<DirEntry> list(const std::string& pattern) = 0;
  virtual std::string currentDirectory() = 0;
  virtual std::uint64_t freeBytes() = 0;
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Runs a program of this system ("kavi", "mervo-setup") without a shell,
  // handing it the terminal, and waits for it. The error is the errno of
  // the step that kept it from starting (ENOENT when there is none). A
  // signal to end ends the program too; one that came before the start
  // throws Interrupted instead.
  virtual FileResult run(const std::string& program) = 0;
};

// Thrown by a key read once the process has been asked to end (hang-up,
// kill, Ctrl-C, Ctrl-\) by a program that ends from its main flow: the
// program saves what it must, and its main ends the process as the signal
// asked (ProcessControl::endAfterSignal).
struct Interrupted {};

// Thrown by a read of input once standard output has failed for another
// reason than a reader that went away (that is a hang-up): a full disk, an
// I/O error. The program saves what it must and ends telling the error.
struct OutputFailed {
  int error;  // errno
};

// How a program's main ends the process, once the program has answered how
// it ended; the layers above never end it themselves.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Restores the terminal and ends the process with the exit status.
  [[noreturn]] virtual void endProcess(int status) = 0;
  // After Interrupted: restores the terminal, writes the report lines to
  // standard error and ends the process as killed by the signal that came.
  [[noreturn]] virtual void endAfterSignal(const std::vector<std::string>& report) = 0;
};

struct Services {
  Console& console;
  Clock& clock;
  Random& random;
  Speaker& speaker;
  Files& files;
  FileSearch& search;
  ProgramRunner& runner;
};

}  // namespace mervo::platform
