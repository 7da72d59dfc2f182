#include "platform/linux/terminal_modes.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>

namespace mervo::platform {

namespace {

// The modes to give back, kept where a handler of a signal that ends the
// process can reach them, and the terminal they belong to.
struct KeptModes {
  termios shell{};
  termios program{};
  volatile sig_atomic_t fd = -1;
  volatile sig_atomic_t sharedOutput = -1;  // made non-blocking by us
};

void setWaiting(int fd, bool waits) {
  if (fd < 0) return;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, waits ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}
KeptModes gModes;

}  // namespace

bool TerminalModes::take(int fd) {
  termios shell{};
  if (::tcgetattr(fd, &shell) != 0) return false;
  termios program = shell;
  program.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  program.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  program.c_lflag |= ISIG | NOFLSH;
  program.c_cc[VMIN] = 0;
  program.c_cc[VTIME] = 0;
  gModes.shell = shell;
  gModes.program = program;
  gModes.fd = fd;
  if (::tcsetattr(fd, TCSANOW, &program) != 0) {
    gModes.fd = -1;
    return false;
  }
  fd_ = fd;
  return true;
}

void TerminalModes::giveBack() {
  if (fd_ >= 0) ::tcsetattr(fd_, TCSANOW, &gModes.shell);
  setWaiting(gModes.sharedOutput, true);
}

void TerminalModes::takeAgain() {
  if (fd_ >= 0) ::tcsetattr(fd_, TCSANOW, &gModes.program);
  setWaiting(gModes.sharedOutput, false);
}

void TerminalModes::writeWithoutWaiting(int fd) {
  gModes.sharedOutput = fd;
  setWaiting(fd, false);
}

void giveShellModesBackFromSignal() {
  const int fd = gModes.fd;
  if (fd >= 0) ::tcsetattr(fd, TCSANOW, &gModes.shell);
  setWaiting(gModes.sharedOutput, true);
}

}  // namespace mervo::platform
