// The terminal's modes: the shell's, kept at the start and given back at
// every way out, and the program's (keys one by one, no echo).
#pragma once

namespace mervo::platform {

class TerminalModes {
 public:
  // Keeps the shell's modes of the terminal on fd and sets the program's:
  // no echo, no line editing, Ctrl-S and Ctrl-Q as keys, Enter as CR, and
  // reads that never wait. Ctrl-C, Ctrl-Z and Ctrl-\ still signal, but
  // the terminal keeps the keys typed before them (NOFLSH): the program
  // reads them itself before a stop, and throws them away before an end.
  bool take(int fd);
  // Back to the shell's modes, at once (output still under way is not
  // waited for).
  void giveBack();
  // The program's modes again, after giveBack.
  void takeAgain();
  bool taken() const { return fd_ >= 0; }
  // The output on fd, a description the shell shares, writes without
  // waiting while the program has the terminal: giveBack (and a signal's
  // end) makes it wait again, as the shell expects, and takeAgain not.
  void writeWithoutWaiting(int fd);

 private:
  int fd_ = -1;
};

// The shell's modes back on the terminal that take set; safe in a signal
// handler, for a process that ends from one.
void giveShellModesBackFromSignal();

}  // namespace mervo::platform
