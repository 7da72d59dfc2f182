// The real processes and their folder lock.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {

namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

void asNobody() {
  if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
}

}  // namespace

// A lock that is no regular file: both programs refuse with one line and
// status 1, and nothing is created through it.
TEST(Process, ALockThatIsNoRegularFileRefusesToRun) {
  struct Kind {
    const char* name;
    void (*make)(const std::string& lock);
  };
  const Kind kinds[] = {
      {"dangling symlink", [](const std::string& lock) { ASSERT_EQ(symlink("elsewhere", lock.c_str()), 0); }},
      {"symlink to a file", [](const std::string& lock) {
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
  TempFolder dir;
  dir.write("botsetup", kProfile);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  PtySession one(MERVO_BIN, dir.path(), SessionOptions{.beforeExec = asNobody});
  PtySession two(MERVO_BIN, dir.path(), SessionOptions{.beforeExec = asNobody});
  EXPECT_TRUE(one.waitFor("** First name: ")) << one.screenUtf8();
  EXPECT_TRUE(two.waitFor("** First name: ")) << two.screenUtf8();
  EXPECT_FALSE(dir.exists(".mervo.lock"));
  chmod(dir.path().c_str(), 0755);
}

}  // namespace mervo::e2e
