// The real mervo when the machine or the user misbehaves: signals, a second
// copy in the same folder, a folder it may not write, a full disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {

namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

// Teaches the pair ping -> pong and waits for the next turn screen.
::testing::AssertionResult teachPair(PtySession& s) {
  auto typed = type(s, "/sterm");
  if (!typed) return typed;
  if (!s.waitFor("What should I hold")) return ::testing::AssertionFailure() << s.screenUtf8();
  s.sendLine("ping");
  if (!s.waitFor("How should I reply")) return ::testing::AssertionFailure() << s.screenUtf8();
  s.sendLine("pong");
  return backAtPrompt(s);
}

// As an ordinary user: root may write anywhere.
void asNobody() {
  noCoreFiles();
  if (!becomeUser()) _exit(125);
}

// mervo as an ordinary user in a folder it may read but not write.
struct UnwritableFolder : ::testing::Test {
  TempFolder dir;
  std::optional<PtySession> started;
  void SetUp() override {
    const ReachableCopy mervo = reachableCopy(MERVO_BIN);
    if (mervo.program.empty()) GTEST_SKIP() << mervo.whyNot;
    dir.write("botsetup", kProfile);
    chmod(dir.path().c_str(), 0755);
    started.emplace(mervo.program, dir.path(), SessionOptions{.beforeExec = asNobody});
  }
};

}  // namespace

// Each way to be told to end saves the conversation, the pair and the time,
// gives the terminal back and ends as killed by that signal.
TEST(Reliability, EverySignalToEndSavesTheSession) {
  for (const EndingSignal& sig : kEndingSignals) {
    SCOPED_TRACE(sig.name);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(MERVO_BIN, dir.path(), SessionOptions{.beforeExec = noCoreFiles});
    ASSERT_TRUE(startAs(s, "Sam"));
    ASSERT_TRUE(teachPair(s));
    // With /sterm, 15 typed lines: the history file is written.
    for (int i = 2; i <= 15; ++i) ASSERT_TRUE(say(s, "line " + std::to_string(i)));
    deliver(s, sig);
    ASSERT_TRUE(s.waitExit());
    EXPECT_EQ(s.endSignal(), sig.number);
    if (sig.number != SIGHUP) {
      EXPECT_TRUE(s.lineMode());
    }
    EXPECT_EQ(dir.read("sterm.s"), record("ping", "pong", 1, 1, "yes"));
    EXPECT_TRUE(dir.exists("timedate"));
    const std::optional<std::string> history = dir.read("sam.h");
    ASSERT_TRUE(history);
    EXPECT_NE(history->find("\"line 15\",15,"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat((dir.path() + "/sam.h").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

// The help pages own the terminal; the signal is passed on to them, and
// once they have ended mervo saves and ends by it, without a key.
TEST(Reliability, ASignalWhileTheCompanionRunsEndsItAndThenMervo) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  PtySession s(MERVO_BIN, dir.path());
  ASSERT_TRUE(startAs(s, "Sam"));
  ASSERT_TRUE(teachPair(s));
  ASSERT_TRUE(type(s, "/help"));
  ASSERT_TRUE(s.waitFor("Press a key to see more..")) << s.screenUtf8();
  s.signal(SIGTERM);
  ASSERT_TRUE(s.waitExit()) << s.screenUtf8();
  EXPECT_EQ(s.endSignal(), SIGTERM);
  EXPECT_TRUE(s.lineMode());
  EXPECT_EQ(dir.read("sterm.s"), record("ping", "pong", 1, 1, "yes"));
  EXPECT_TRUE(dir.exists("timedate"));
}

TEST(Reliability, OneCopyPerFolder) {
  ChatSession first;
  ASSERT_TRUE(first.start(kProfile));
  first.dir.write("kavi.cfg", record("about"));

  PtySession second(MERVO_BIN, first.dir.path());
  std::optional<int> status = second.waitExit();
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  EXPECT_TRUE(second.shows("another mervo is already running")) << second.screenUtf8();
  EXPECT_EQ(first.dir.read("kavi.cfg"), record("about"));  // touched nothing

  PtySession byHand(SETUP_BIN, first.dir.path());
  status = byHand.waitExit();
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  EXPECT_TRUE(byHand.shows("mervo is running in this folder")) << byHand.screenUtf8();

  // Started by mervo, the setup runs under its lock.
  ASSERT_TRUE(first.type("/runsetup"));
  ASSERT_TRUE(first.s->waitFor("MERVO setup")) << first.s->screenUtf8();
  for (int i = 0; i < 4; ++i) first.s->sendLine("");
  ASSERT_TRUE(first.s->waitFor("Settings saved in botsetup.")) << first.s->screenUtf8();
  first.s->send(" ");
  ASSERT_TRUE(first.s->waitFor("<Press any Key>")) << first.s->screenUtf8();
  first.s->send(" ");
  ASSERT_TRUE(first.backAtPrompt());

  // Killed outright, it leaves no lock behind.
  first.s->signal(SIGKILL);
  ASSERT_TRUE(first.s->waitExit());
  PtySession after(MERVO_BIN, first.dir.path());
  EXPECT_TRUE(after.waitFor("** First name: ")) << after.screenUtf8();
}

// A folder the user may read but not write: every save fails, the chat goes
// on, each failure is told, and the end lists them and waits for a key.
TEST_F(UnwritableFolder, FailuresAreToldNotHidden) {
  PtySession& s = *started;
  ASSERT_TRUE(startAs(s, "Sam"));
  EXPECT_EQ(s.rowTrimmed(25), "Could not save kavi.cfg: Permission denied");
  ASSERT_TRUE(type(s, "/learn"));
  ASSERT_TRUE(s.waitFor("Learn what/who?"));
  s.sendLine("cat");
  ASSERT_TRUE(s.waitFor("cat is...."));
  s.sendLine("a pet");
  ASSERT_TRUE(backAtPrompt(s)) << s.screenUtf8();
  EXPECT_NE(s.rowTrimmed(3).find("Learned:  1"), std::string::npos) << s.screenUtf8();
  EXPECT_EQ(s.rowTrimmed(25), "Could not save botsetup, learn.cfg: Permission denied")
      << s.screenUtf8();

  s.sendLine("exit");
  ASSERT_TRUE(s.waitFor("Could not save timedate: Permission denied", 8000)) << s.screenUtf8();
  EXPECT_TRUE(s.shows("Could not save learn.cfg: Permission denied"));
  EXPECT_TRUE(s.shows("Press a key.."));
  s.settle(300);
  EXPECT_TRUE(s.running());  // waiting for the key
  s.send(" ");
  std::optional<int> status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 3);  // the status that tells a file was not saved
  EXPECT_FALSE(dir.exists("learn.cfg"));
}

// After a signal the list goes to the terminal given back, on stderr.
TEST_F(UnwritableFolder, AfterASignalTheUnsavedFilesAreListedOnStandardError) {
  PtySession& s = *started;
  ASSERT_TRUE(startAs(s, "Sam"));
  s.signal(SIGTERM);
  ASSERT_TRUE(s.waitExit());
  s.settle();
  EXPECT_EQ(s.endSignal(), SIGTERM);
  EXPECT_TRUE(s.lineMode());
  EXPECT_TRUE(s.shows("Could not save timedate: Permission denied")) << s.screenUtf8();
  EXPECT_TRUE(s.shows("Could not save botsetup: Permission denied")) << s.screenUtf8();
}

// A file-size limit stands in for a full disk: the write fails, the process
// lives, and the old file stays whole.
TEST(Reliability, AFullDiskFailsTheWriteNotTheProcess) {
  TempFolder dir;
  dir.write("botsetup", kProfile);
  const std::string facts = record("dog", "a friend", 1);
  dir.write("learn.cfg", facts);
  PtySession s(MERVO_BIN, dir.path(), SessionOptions{.beforeExec = [] {
                 noCoreFiles();
                 rlimit limit{64, 64};
                 setrlimit(RLIMIT_FSIZE, &limit);
               }});
  ASSERT_TRUE(startAs(s, "Sam"));
  ASSERT_TRUE(type(s, "/learn"));
  ASSERT_TRUE(s.waitFor("Learn what/who?"));
  s.sendLine("cat");
  ASSERT_TRUE(s.waitFor("cat is...."));
  s.sendLine(std::string(70, 'x'));
  ASSERT_TRUE(backAtPrompt(s)) << s.screenUtf8();
  EXPECT_NE(s.rowTrimmed(25).find("Could not save learn.cfg: File too large"), std::string::npos)
      << s.screenUtf8();
  EXPECT_EQ(dir.read("learn.cfg"), facts);
  EXPECT_TRUE(s.running());
}

}  // namespace mervo::e2e
