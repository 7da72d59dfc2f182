// The line form of the console: the conversation as a stream of lines of
// text, for screen readers, pipes, scripts and terminals that cannot carry
// the full screen. Only text and line feeds go out: no escape sequence, no
// other control byte, at most one blank line in a row and no trailing
// blanks. Lines out in the locale's characters; lines in as UTF-8 in every
// locale, since that is what terminals send.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mervo::platform {

// Where the line form's bytes go and its input comes from: the process's
// standard streams, or a test's strings.
class LineDevice {
 public:
  virtual ~LineDevice() = default;
  // Appends bytes to standard output (buffered).
  virtual void write(std::string_view bytes) = 0;
  // Sends what is buffered now.
  virtual void flush() = 0;
  // The last send, at the end of a run: as flush, and a device that tells
  // output failures (OutputFailed, from the reads) throws one for a failure
  // other than a reader that went away, so that no failure is left untold
  // for want of a read after it.
  virtual void finish() { flush(); }
  // Writes one line (its line feed included) to standard error at once.
  virtual void writeProblem(std::string_view line) = 0;
  // The next input line without its line feed, at most maxBytes of it (the
  // rest of a longer line is read and dropped); none at the end of input.
  // A last line without a line feed is a line. What is buffered is sent
  // before any wait for input, so the other end of a pipe has each reply
  // as soon as it is made, while lines that wait already are read on.
  virtual std::optional<std::string> readLine(std::size_t maxBytes) = 0;
  // Whether a person types the input at a terminal, so that prompts help.
  virtual bool typedAtTerminal() = 0;
  // Whether that terminal also shows the output, so that its echo of the
  // typed line ends the prompt's line.
  virtual bool echoedWithOutput() = 0;
  // Whether the input has paused: no line waits to be read, and none comes
  // within a moment, which this waits for after sending what is buffered
  // (the other end has every reply first). The end of input is no pause,
  // and neither is anything on a device whose reads never wait.
  virtual bool inputPaused() { return false; }
};

enum class Charset : bool { ascii, utf8 };

// What tells the user that a line longer than maxLength characters was cut
// to them.
std::string lineCutNotice(std::size_t maxLength);

class LineForm {
 public:
  LineForm(LineDevice& device, Charset charset) : device_(device), charset_(charset) {}

  // Code page 437 text on the current line.
  void print(std::string_view bytes);
  // Ends the current line; a line with nothing on it is a blank line, one
  // that held only decoration is no line at all.
  void endLine();
  // Decoration reached the current line (Role::decoration).
  void decorated() { touched_ = true; }
  // A clear: a paragraph break before what follows. A decorated clear (the
  // redraw of a whole screen) starts nothing new and drops a pending one.
  void clear(bool decoration);
  void prompt(std::string_view bytes);
  void problem(std::string_view bytes);
  // Reads a line of input as code page 437, escape sequences and control
  // characters dropped (typedTextFromTerminalLine) and cut to maxLength
  // bytes, which is told as a problem; the empty line at the end of input.
  std::string readLine(std::size_t maxLength);
  bool inputEnded() const { return ended_; }
  // Input that a program sends rather than a person types.
  bool streamed() { return !device_.typedAtTerminal(); }
  // On streamed input, whether it has paused (LineDevice::inputPaused).
  bool inputPaused() { return streamed() && device_.inputPaused(); }
  void finish() { device_.finish(); }
  // Sends what has been said so far.
  void flush() { device_.flush(); }

 private:
  std::string encode(std::string_view cp437) const;
  void emitLine(std::string_view cp437);

  LineDevice& device_;
  Charset charset_;
  std::string line_;           // the current line's content
  bool touched_ = false;       // decoration reached the current line
  bool written_ = false;       // a line has gone out
  bool blankPending_ = false;  // a blank line goes out before the next line
  bool ended_ = false;
};

}  // namespace mervo::platform
