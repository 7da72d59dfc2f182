// The real processes and their terminal: the folder lock, signals to end
// while the terminal takes no output, flow-control keys and bytes that do
// not decode.
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {

namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);
const std::string kPair = record("ping", "pong", 1, 1, "yes");

struct Signal {
  const char* name;
  int number;
};
constexpr Signal kEndSignals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};

// /sterm with its two answers, typed without looking at the screen.
void teachPairBlind(PtySession& s) {
  for (const char* line : {"/sterm", "ping", "pong"}) {
    s.sendLine(line);
    s.settle(150);
  }
}

// The file a descriptor of the process is open on.
std::string openFile(pid_t pid, long fd) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd),
                                       error)
      .string();
}

// The program waits for the terminal to take its output and cannot go on:
// it sits in a write to it, or in a poll for the room to write, whose
// descriptors are read from its memory.
bool blockedWriting(PtySession& s) {
  const std::string proc = "/proc/" + std::to_string(s.pid());
  std::ifstream in(proc + "/syscall");
  long number = -1;
  std::string first, second;
  in >> number >> first >> second;
  const std::string terminal = openFile(s.pid(), 1);
  if (number == SYS_write) return openFile(s.pid(), std::stol(first, nullptr, 16)) == terminal;
  if (number != SYS_poll && number != SYS_ppoll) return false;
  const unsigned long address = std::stoul(first, nullptr, 16);
  const unsigned long count = std::min(std::stoul(second, nullptr, 16), 16ul);
  std::vector<pollfd> fds(count);
  std::ifstream memory(proc + "/mem", std::ios::binary);
  memory.seekg(static_cast<std::streamoff>(address));
  memory.read(reinterpret_cast<char*>(fds.data()),
              static_cast<std::streamsize>(count * sizeof(pollfd)));
  if (!memory) return false;
  return std::any_of(fds.begin(), fds.end(), [&](const pollfd& p) {
    return p.fd >= 0 && (p.events & POLLOUT) && openFile(s.pid(), p.fd) == terminal;
  });
}

// Ended by the signal within the time, with the pair and the time saved and
// the terminal's modes given back.
void expectEndedAndSaved(PtySession& s, const TempFolder& dir, int sig) {
  ASSERT_TRUE(s.waitExit()) << "still running";
  EXPECT_EQ(s.endSignal(), sig);
  EXPECT_EQ(dir.read("sterm.s"), kPair);
  EXPECT_TRUE(dir.exists("timedate"));
  EXPECT_TRUE(s.lineMode());
}

}  // namespace

// Ctrl-S stops nothing: the lines typed after it are answered, and a signal
// then saves them.
TEST(Process, CtrlSIsAnOrdinaryKey) {
  for (const Signal& sig : kEndSignals) {
    SCOPED_TRACE(sig.name);
    ChatSession c;
    ASSERT_TRUE(c.start(kProfile));
    c.s->send("\x13");
    teachPairBlind(*c.s);
    ASSERT_TRUE(c.backAtPrompt()) << c.s->screenUtf8();
    c.s->send("\x11");
    ASSERT_TRUE(c.say("hello"));
    c.s->signal(sig.number);
    expectEndedAndSaved(*c.s, c.dir, sig.number);
  }
}

// Ctrl-Z and the return from it keep Ctrl-S an ordinary key. In the test's
// terminal the stop itself is skipped (the process group is orphaned), but
// the chat gives the terminal back and takes it again all the same.
TEST(Process, CtrlZKeepsTheChatsKeys) {
  ChatSession c;
  ASSERT_TRUE(c.start(kProfile));
  c.s->send("\x1a");
  c.s->settle(300);
  ASSERT_TRUE(c.s->running());
  c.s->send("\x13");
  ASSERT_TRUE(c.say("hello")) << c.s->screenUtf8();
  EXPECT_TRUE(c.leave());
}

// A terminal that reads nothing blocks every write; a signal still saves the
// session first and then ends the process.
TEST(Process, AnEndSignalEndsAndSavesWhileTheTerminalReadsNothing) {
  for (const Signal& sig : kEndSignals) {
    SCOPED_TRACE(sig.name);
    ChatSession c;
    ASSERT_TRUE(c.start(kProfile));
    teachPairBlind(*c.s);
    ASSERT_TRUE(c.backAtPrompt());
    // New colours every turn: each answer repaints the whole screen.
    ASSERT_TRUE(c.say("/coloron"));
    c.s->stopReading();
    // Typed ahead, lines are answered together and drawn once: one at a time.
    for (int i = 0; i < 500 && !blockedWriting(*c.s); ++i) {
      c.s->sendLine("hello");
      c.s->settle(15);
    }
    c.s->settle(100);
    ASSERT_TRUE(blockedWriting(*c.s)) << "the output never blocked";
    c.s->signal(sig.number);
    expectEndedAndSaved(*c.s, c.dir, sig.number);
  }
}

// The same for a user who may not open the terminal again (it belongs to
// another, as after su): its output shares the shell's description of it.
TEST(Process, AnEndSignalEndsAndSavesWhileAnotherUsersTerminalReadsNothing) {
  constexpr uid_t kNobody = 65534;
  const ReachableCopy mervo = reachableCopy(MERVO_BIN, kNobody, kNobody);
  if (mervo.program.empty()) GTEST_SKIP() << mervo.whyNot;
  TempFolder dir;
  dir.write("botsetup", kProfile);
  ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chown((dir.path() + "/botsetup").c_str(), kNobody, kNobody), 0);
  PtySession s(mervo.program, dir.path(), SessionOptions{.beforeExec = [] {
                 if (!becomeUser(kNobody, kNobody)) _exit(125);
               }});
  ASSERT_TRUE(startAs(s, "bob"));
  teachPairBlind(s);
  ASSERT_TRUE(backAtPrompt(s));
  ASSERT_TRUE(say(s, "/coloron"));
  s.stopReading();
  for (int i = 0; i < 500 && !blockedWriting(s); ++i) {
    s.sendLine("hello");
    s.settle(15);
  }
  s.settle(100);
  ASSERT_TRUE(blockedWriting(s)) << "the output never blocked";
  s.signal(SIGTERM);
  expectEndedAndSaved(s, dir, SIGTERM);
}

// kavi ends at once on a signal, even with its animation stuck in a write.
TEST(Process, TheCompanionEndsOnASignalWhileTheTerminalReadsNothing) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  dir.write("kavi.cfg", record("about"));
  PtySession s(KAVI_BIN, dir.path());
  s.settle(300);
  s.stopReading();
  ASSERT_TRUE(s.waitUntil([&] { return blockedWriting(s); }, 10000)) << "the output never blocked";
  s.signal(SIGTERM);
  ASSERT_TRUE(s.waitExit()) << "still running";
  EXPECT_EQ(s.endSignal(), SIGTERM);
  EXPECT_TRUE(s.lineMode());
}

// Bytes that are no character in a UTF-8 locale, in bursts: the chat goes on.
TEST(Process, BytesThatDoNotDecodeAreNoHangUp) {
  ChatSession c;
  ASSERT_TRUE(c.start(kProfile));
  for (int i = 0; i < 10; ++i) {
    c.s->send("\x82\xa1u\x93");
    c.s->settle(20);
  }
  c.s->settle(300);
  ASSERT_TRUE(c.s->running());
  c.s->send("\r");
  ASSERT_TRUE(c.backAtPrompt());
  ASSERT_TRUE(c.say("hello"));
  EXPECT_TRUE(c.leave());
}

// A lock that is no regular file: both programs refuse with one line and
// status 1, and nothing is created through it.
TEST(Process, ALockThatIsNoRegularFileRefusesToRun) {
  struct Kind {
    const char* name;
    void (*make)(const std::string& lock);
  };
  const Kind kinds[] = {
      {"dangling symlink",
       [](const std::string& lock) { ASSERT_EQ(symlink("elsewhere", lock.c_str()), 0); }},
      {"symlink to a file",
       [](const std::string& lock) {
         std::ofstream(lock + "-target") << "";
         ASSERT_EQ(symlink((lock + "-target").c_str(), lock.c_str()), 0);
       }},
      {"folder", [](const std::string& lock) { ASSERT_EQ(mkdir(lock.c_str(), 0755), 0); }},
      {"fifo", [](const std::string& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }},
  };
  for (const Kind& kind : kinds) {
    for (const char* program : {MERVO_BIN, SETUP_BIN}) {
      SCOPED_TRACE(std::string(kind.name) + " " + program);
      TempFolder dir;
      dir.write("botsetup", kProfile);
      kind.make(dir.path() + "/.mervo.lock");
      PtySession s(program, dir.path());
      std::optional<int> status = s.waitExit();
      ASSERT_TRUE(status);
      EXPECT_EQ(*status, 1);
      s.settle();
      EXPECT_NE(s.output().find("cannot lock this folder (" + dir.path() + ")"), std::string::npos)
          << s.output();
      EXPECT_EQ(std::count(s.output().begin(), s.output().end(), '\n'), 1) << s.output();
      EXPECT_FALSE(dir.exists("elsewhere"));
      EXPECT_FALSE(dir.exists("timedate"));
    }
  }
}

// A second copy started after the lock file was swapped for a symbolic link
// does not run beside the first.
TEST(Process, ASwappedLockKeepsTheSecondCopyOut) {
  ChatSession first;
  ASSERT_TRUE(first.start(kProfile));
  const std::string lock = first.dir.path() + "/.mervo.lock";
  ASSERT_EQ(unlink(lock.c_str()), 0);
  ASSERT_EQ(symlink("elsewhere", lock.c_str()), 0);
  PtySession second(MERVO_BIN, first.dir.path());
  std::optional<int> status = second.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 1);
  EXPECT_TRUE(first.s->running());
  EXPECT_TRUE(first.leave());
}

// Where no file can be created, nothing can be overwritten either: mervo runs
// without a lock, as two copies side by side.
TEST(Process, AFolderWhereNothingCanBeCreatedRunsWithoutALock) {
  const ReachableCopy mervo = reachableCopy(MERVO_BIN);
  if (mervo.program.empty()) GTEST_SKIP() << mervo.whyNot;
  TempFolder dir;
  dir.write("botsetup", kProfile);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const SessionOptions asNobody{.beforeExec = [] {
    if (!becomeUser()) _exit(125);
  }};
  PtySession one(mervo.program, dir.path(), asNobody);
  PtySession two(mervo.program, dir.path(), asNobody);
  EXPECT_TRUE(one.waitFor("** First name: ")) << one.screenUtf8();
  EXPECT_TRUE(two.waitFor("** First name: ")) << two.screenUtf8();
  EXPECT_FALSE(dir.exists(".mervo.lock"));
  chmod(dir.path().c_str(), 0755);
}

}  // namespace mervo::e2e
