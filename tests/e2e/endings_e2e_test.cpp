// The real mervo told to end while a program it started waits on something
// that never comes, at a plain terminal that closes, and by signals at
// random moments in each of its waits.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/chat_session.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/pipes.h"

namespace mervo::e2e {

namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);
const std::string kPair = record("ping", "pong", 1, 1, "yes");
// What the chat's lines teach: the pair above.
const std::string kTeaching = "/sterm\nping\npong\n";

// Long enough for a signal passed on, the child's end (at most two seconds)
// and the save, on a loaded machine; far below "for ever".
constexpr int kEndMs = 8000;

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string procLine(pid_t pid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The first program the process has started and not yet reaped, or -1.
pid_t childOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  long child = -1;
  return in >> child ? static_cast<pid_t>(child) : -1;
}

// Waits until the process has a child that satisfies the test; its pid, or
// -1 when the time ran out.
pid_t awaitChild(pid_t parent, const std::function<bool(pid_t)>& test, int timeoutMs = kWaitMs) {
  for (const std::int64_t end = nowMs() + timeoutMs; nowMs() < end;) {
    const pid_t child = childOf(parent);
    if (child > 0 && test(child)) return child;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// The number of the system call the process sleeps in (SYS_read,
// SYS_write, ...): -1 when it runs or is gone.
long sleepingIn(pid_t pid) {
  std::istringstream call(procLine(pid, "syscall"));
  long number = -1;
  return call >> number ? number : -1;
}

// Asleep until input comes, as a program waiting for a line is.
bool waitsForInput(pid_t pid) {
  const long call = sleepingIn(pid);
  return call == SYS_ppoll || call == SYS_read || call == SYS_pselect6
#ifdef SYS_poll
         || call == SYS_poll || call == SYS_select
#endif
      ;
}

// Asleep in a write that the reader does not take.
bool waitsToWrite(pid_t pid) {
  const long call = sleepingIn(pid);
  return call == SYS_write || call == SYS_writev;
}

// For failure messages: the call and the kernel's wait channel.
std::string whereAsleep(pid_t pid) {
  return procLine(pid, "syscall") + " in " + procLine(pid, "wchan");
}

bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// A FIFO in a folder of its own, held open for writing by the test (as a
// bridge holds it) until the end.
struct HeldFifo {
  TempFolder dir;
  std::string path = dir.path() + "/in";
  int fd = -1;
  HeldFifo() {
    if (::mkfifo(path.c_str(), 0600) == 0) fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
  ~HeldFifo() {
    if (fd >= 0) ::close(fd);
  }
  bool send(const std::string& bytes) const {
    return fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
};

}  // namespace

// mervo-setup, started by /runsetup, waits for an answer that only mervo
// relays from a FIFO that stays open: the signal reaches it (stopped, it is
// continued to take it), it ends, and mervo saves and ends by the signal.
// The profile is the one from before; what could not be saved (a folder in
// the place of timedate) is listed on standard error, as after any signal.
TEST(ChildEnding, ASignalWhileSetupWaitsForAnAnswerFromAHeldFifoEndsBoth) {
  struct Case {
    int sig;
    bool stopped;          // mervo-setup was stopped (SIGSTOP) first
    bool timedateBlocked;  // a folder stands where timedate is saved
  };
  const Case cases[] = {{SIGTERM, false, false},
                        {SIGHUP, false, false},
                        {SIGINT, false, false},
                        {SIGTERM, true, false},
                        {SIGTERM, false, true}};
  const std::string unsaved = "Could not save timedate: Is a directory\n";
  for (const Case& c : cases) {
    const int sig = c.sig;
    SCOPED_TRACE(std::string(strsignal(sig)) + (c.stopped ? ", stopped" : "") +
                 (c.timedateBlocked ? ", timedate blocked" : ""));
    TempFolder dir;
    dir.write("botsetup", kProfile);
    if (c.timedateBlocked) {
      ASSERT_EQ(::mkdir((dir.path() + "/timedate").c_str(), 0700), 0);
    }
    HeldFifo fifo;
    ASSERT_GE(fifo.fd, 0) << fifo.path;
    PipeSession s(MERVO_BIN, dir.path(), {.args = {"--plain"}, .inputFile = fifo.path});
    s.closeInput();
    ASSERT_TRUE(fifo.send("ann\n" + kTeaching + "/runsetup\nBob\n"));
    ASSERT_TRUE(s.waitForOut("Bot's age [3]:")) << s.out();
    const pid_t setup = awaitChild(s.pid(), waitsForInput);
    ASSERT_GT(setup, 0) << "mervo-setup does not wait for its answer: "
                        << whereAsleep(childOf(s.pid()));
    if (c.stopped) {
      ::kill(setup, SIGSTOP);
      const std::int64_t end = nowMs() + kWaitMs;
      while (procLine(setup, "stat").find(") T ") == std::string::npos && nowMs() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    s.signal(sig);
    EXPECT_EQ(s.waitExit(kEndMs), 128 + sig) << s.err();
    EXPECT_TRUE(gone(setup));
    EXPECT_EQ(dir.read("sterm.s"), kPair);
    std::string profile = dir.read("botsetup").value_or("");
    for (char& ch : profile) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(profile.rfind("\"tom\",3,\"ann\",30,", 0), 0u) << profile;
    if (c.timedateBlocked) {
      EXPECT_TRUE(s.err().ends_with(unsaved)) << s.err();
    } else {
      EXPECT_TRUE(dir.exists("timedate"));
      EXPECT_EQ(s.err(), "");
    }
  }
}

// kavi --plain, started by /help, waits to write into a pipe that nobody
// reads (a bridge that hangs): the signal ends it, and mervo saves and ends.
TEST(ChildEnding, ASignalWhileTheCompanionWaitsForAReaderEndsBoth) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  // A pipe of one page: three help texts fill it, the last one half way.
  PipeSession s(MERVO_BIN, dir.path(), {.args = {"--plain"}, .beforeExec = [] {
                                          ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 4096);
                                        }});
  s.send("ann\n" + kTeaching);
  // Everything up to the reply after the teaching is taken; nothing after it.
  const std::string asked = "How should I reply to that? (Word or Phrase)\n<tom> ";
  ASSERT_TRUE(s.waitForOut(asked)) << s.out();
  ASSERT_TRUE(s.waitForOut("\n", s.out().find(asked) + asked.size())) << s.out();
  const std::int64_t idle = nowMs() + kWaitMs;
  while (!waitsForInput(s.pid()) && nowMs() < idle) s.waitForOut("never said", 0, 10);
  ASSERT_TRUE(waitsForInput(s.pid())) << whereAsleep(s.pid());
  s.send("/help\n/help\n/help\n");
  const pid_t kavi = awaitChild(s.pid(), waitsToWrite);
  ASSERT_GT(kavi, 0) << "kavi does not wait for its reader: " << whereAsleep(childOf(s.pid()));
  ASSERT_FALSE(s.waitsToWrite()) << "mervo itself waits for its reader";
  s.signal(SIGTERM);
  EXPECT_EQ(s.waitExitUnread(kEndMs), 128 + SIGTERM);
  EXPECT_TRUE(gone(kavi));
  EXPECT_EQ(dir.read("sterm.s"), kPair);
  EXPECT_TRUE(dir.exists("timedate"));
}

// The full screen: the about screen's kavi waits to draw on a terminal that
// takes no output; the signal ends it within its second to give the
// terminal back, and mervo saves and ends.
TEST(ChildEnding, ASignalWhileTheCompanionCannotDrawEndsBoth) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PtySession s(MERVO_BIN, dir.path(), SessionOptions{.beforeExec = noCoreFiles});
  ASSERT_TRUE(startAs(s, "Sam"));
  ASSERT_TRUE(type(s, "/sterm"));
  ASSERT_TRUE(s.waitFor("What should I hold")) << s.screenUtf8();
  s.sendLine("ping");
  ASSERT_TRUE(s.waitFor("How should I reply")) << s.screenUtf8();
  s.sendLine("pong");
  ASSERT_TRUE(backAtPrompt(s));
  ASSERT_TRUE(type(s, "/about"));
  s.settle(300);
  s.stopReading();
  // The rings are drawn all the time: output that waits unread and grows
  // no more is a kavi that cannot draw.
  int unread = -1, still = 0;
  const pid_t kavi = awaitChild(s.pid(), [&](pid_t) {
    const int now = s.unreadOutput();
    still = now > 0 && now == unread ? still + 1 : 0;
    unread = now;
    return still >= 30;
  });
  ASSERT_GT(kavi, 0) << "kavi does not wait to draw: " << whereAsleep(childOf(s.pid())) << ", "
                     << unread << " bytes unread";
  s.signal(SIGTERM);
  ASSERT_TRUE(s.waitExit(kEndMs));
  EXPECT_EQ(s.endSignal(), SIGTERM);
  EXPECT_TRUE(gone(kavi));
  EXPECT_TRUE(s.lineMode());
  EXPECT_EQ(dir.read("sterm.s"), kPair);
  EXPECT_TRUE(dir.exists("timedate"));
}

// The full screen: a signal while the about screen's kavi runs ends it,
// and what could not be saved (a folder in the place of timedate) is
// listed on the terminal given back, as after any signal.
TEST(ChildEnding, AfterASignalThatEndsTheAboutScreenTheUnsavedFilesAreListed) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  ASSERT_EQ(::mkdir((dir.path() + "/timedate").c_str(), 0700), 0);
  PtySession s(MERVO_BIN, dir.path(), SessionOptions{.beforeExec = noCoreFiles});
  ASSERT_TRUE(startAs(s, "Sam"));
  ASSERT_TRUE(type(s, "/about"));
  const pid_t kavi = awaitChild(s.pid(), [](pid_t) { return true; });
  ASSERT_GT(kavi, 0) << s.screenUtf8();
  s.settle(300);
  ASSERT_TRUE(s.running());
  s.signal(SIGTERM);
  ASSERT_TRUE(s.waitExit(kEndMs)) << s.screenUtf8();
  s.settle();
  EXPECT_EQ(s.endSignal(), SIGTERM);
  EXPECT_TRUE(gone(kavi));
  EXPECT_TRUE(s.lineMode());
  EXPECT_TRUE(s.shows("Could not save timedate: Is a directory")) << s.screenUtf8();
}

// Plain mode at a terminal whose other end closes: at the chat line and
// inside questions alike a hang-up, after the save; Ctrl-D at a terminal
// that stays is the end of the input, as /exit.
TEST(PlainHangUp, AClosedTerminalEndsAsAHangUpWhereverMervoWaits) {
  struct Case {
    const char* where;
    const char* typed;  // after the name and the teaching
    const char* shown;  // then shown, where mervo waits
    bool closes;        // the terminal closes; else Ctrl-D
    int signal;         // that ended mervo (0: it exited)
  };
  const Case cases[] = {
      {"chat line", "hello\r", "\r\n<You> ", true, SIGHUP},
      {"a question", "/sterm\r", "What should I hold", true, SIGHUP},
      {"the master question", "/changestats\rTom\r3\r", "Masters Name: ", true, SIGHUP},
      {"chat line, Ctrl-D", "hello\r", "\r\n<You> ", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(MERVO_BIN, dir.path(), SessionOptions{.args = {"--plain"}});
    ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
    s.send("ann\r/sterm\rping\rpong\r");
    ASSERT_TRUE(s.waitUntil([&] { return s.output().find("reply to that") != std::string::npos; }));
    s.settle(100);
    const std::size_t from = s.output().size();
    s.send(c.typed);
    ASSERT_TRUE(s.waitUntil([&] {
      return s.output().find(c.shown, from) != std::string::npos && waitsForInput(s.pid());
    })) << s.output().substr(from)
        << whereAsleep(s.pid());
    if (c.closes)
      s.hangUp();
    else
      s.send("\x04");
    ASSERT_TRUE(s.waitExit(kEndMs));
    EXPECT_EQ(s.endSignal(), c.signal);
    EXPECT_EQ(dir.read("sterm.s"), kPair);
    EXPECT_TRUE(dir.exists("timedate"));
  }
}

}  // namespace mervo::e2e

namespace mervo::e2e {

namespace {

// A wait of mervo, and the input that leads into it from the chat line.
struct Wait {
  const char* name;
  std::string lead;
};

// When the signal comes after the lead was sent: mostly within the first
// milliseconds, while mervo answers and goes into the wait, where a signal
// between a look and the sleep would be lost; else anywhere in the wait,
// through the save that falls due once the input pauses.
int signalDelayUs(std::mt19937& random) {
  if (random() % 4 != 0) return static_cast<int>(random() % 5000);
  return static_cast<int>(random() % 150000);
}

// One signal of the stress test: which, when, and where (for the trace).
struct Shot {
  int sig;
  int delayUs;
  std::string where;
};

Shot drawShot(std::mt19937& random, const char* mode, const Wait& wait, int round) {
  constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
  Shot shot{kSignals[random() % 3], signalDelayUs(random), ""};
  shot.where = std::string(mode) + ", " + wait.name + ", round " + std::to_string(round) + ", " +
               strsignal(shot.sig) + " after " + std::to_string(shot.delayUs) + " us";
  return shot;
}

// Sends the lead into the wait, and the signal after the shot's delay.
template <typename Session>
void fire(Session& s, const Wait& wait, const Shot& shot) {
  s.send(wait.lead);
  std::this_thread::sleep_for(std::chrono::microseconds(shot.delayUs));
  s.signal(shot.sig);
}

// Each wait's share of the time: eight of them stay within a minute on a
// slow machine, where fewer rounds are done.
constexpr int kWaitShareMs = 6000;

// Repeats until `rounds` are done, one fails or the wait's share of the
// time is used up; the rounds done.
int repeat(int rounds, const std::function<bool(int)>& round) {
  const std::int64_t until = nowMs() + kWaitShareMs;
  int done = 0;
  while (done < rounds && nowMs() < until && round(done)) ++done;
  return done;
}

}  // namespace

// Signals at random moments in each wait of both modes: every one ends
// mervo by that signal, after the save, within the bound. A few hundred
// in all, within a minute.
TEST(SignalStress, ASignalAtARandomMomentInAnyWaitEndsMervo) {
  std::random_device entropy;
  const unsigned seed = entropy();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  const Wait plainWaits[] = {{"chat line", "hello\n"},
                             {"question", "/sterm\n"},
                             {"master question", "/changestats\nTom\n3\n"},
                             {"mervo-setup", "/runsetup\n"},
                             {"kavi", "/sleep\n"}};
  int total = 0;
  for (const Wait& wait : plainWaits) {
    total += repeat(50, [&](int round) {
      const Shot shot = drawShot(random, "plain", wait, round);
      SCOPED_TRACE(shot.where);
      TempFolder dir;
      dir.write("botsetup", kProfile);
      PipeSession s(MERVO_BIN, dir.path(), {.args = {"--plain"}});
      s.send("ann\n");
      if (!s.waitForOut("<tom> ")) {
        ADD_FAILURE() << "no greeting: " << s.out();
        return false;
      }
      fire(s, wait, shot);
      const std::optional<int> status = s.waitExit(kEndMs);
      EXPECT_EQ(status, 128 + shot.sig) << s.out() << s.err();
      EXPECT_TRUE(dir.exists("timedate"));
      return status == 128 + shot.sig;
    });
  }

  const Wait screenWaits[] = {
      {"chat line", "hello\r"}, {"question", "/sterm\r"}, {"kavi", "/help\r"}};
  for (const Wait& wait : screenWaits) {
    total += repeat(30, [&](int round) {
      const Shot shot = drawShot(random, "full screen", wait, round);
      SCOPED_TRACE(shot.where);
      TempFolder dir;
      dir.write("botsetup", kProfile);
      PtySession s(MERVO_BIN, dir.path());
      if (!startAs(s, "Sam")) {
        ADD_FAILURE() << "no turn screen: " << s.screenUtf8();
        return false;
      }
      fire(s, wait, shot);
      const std::optional<int> status = s.waitExit(kEndMs);
      EXPECT_TRUE(status) << s.screenUtf8();
      EXPECT_EQ(s.endSignal(), shot.sig);
      EXPECT_TRUE(dir.exists("timedate"));
      return status && s.endSignal() == shot.sig;
    });
  }
  std::cout << "[ SIGNALS  ] " << total << " signals, every one obeyed\n";
}

}  // namespace mervo::e2e
