// The real mervo and the files of its folder when they are not what it wrote:
// damaged, unreadable, read-only, not regular files at all, or huge; numbers
// in a comma locale; names that make odd file names.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <string>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {

namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);
constexpr uid_t kNobody = 65534;

std::string records(int n, const std::string& prefix, bool sterm) {
  std::string out;
  for (int i = 1; i <= n; ++i) {
    const std::string a = prefix + std::to_string(i) + "a", b = prefix + std::to_string(i) + "b";
    out += sterm ? record(a, b, n, n, "yes") : record(a, b, n);
  }
  return out;
}

std::string path(const TempFolder& dir, const std::string& name) { return dir.path() + "/" + name; }

// Answers the y-n question of a forget command for entry 1.
::testing::AssertionResult forgetFirst(PtySession& s, const std::string& command,
                                       const std::string& question) {
  auto typed = type(s, command);
  if (!typed) return typed;
  if (!s.waitFor("Number to")) return ::testing::AssertionFailure() << s.screenUtf8();
  s.sendLine("1");
  if (!s.waitFor(question)) return ::testing::AssertionFailure() << s.screenUtf8();
  s.sendLine("y");
  return backAtPrompt(s);
}

}  // namespace

// What the loader could not take in is kept before the end removes the file.
TEST(DataFiles, ADamagedFileIsKeptAsideBeforeTheEndRemovesIt) {
  for (const std::string& facts : {record("cat", "an animal", 0), record("cat", "an animal", "two"),
                                   std::string("cat,an animal\r\n")}) {
    SCOPED_TRACE(facts);
    ChatSession c;
    c.dir.write("learn.cfg", facts);
    ASSERT_TRUE(c.start(kProfile, "Sam"));
    EXPECT_EQ(c.s->rowTrimmed(25), "Could not read learn.cfg: kept as learn.cfg.damaged");
    ASSERT_TRUE(c.leave());
    EXPECT_FALSE(c.dir.exists("learn.cfg"));
    EXPECT_EQ(c.dir.read("learn.cfg.damaged"), facts);
  }
}

// A file the user may not read is neither replaced nor removed.
TEST(DataFiles, AFileTheUserMayNotReadIsLeftAlone) {
  const ReachableCopy mervo = reachableCopy(MERVO_BIN, kNobody, kNobody);
  if (mervo.program.empty()) GTEST_SKIP() << mervo.whyNot;
  TempFolder dir;
  dir.write("botsetup", kProfile);
  const std::string facts = record("cat", "an animal", 1);
  dir.write("learn.cfg", facts);
  for (const char* name : {"", "/botsetup", "/learn.cfg"})
    ASSERT_EQ(chown((dir.path() + name).c_str(), kNobody, kNobody), 0);
  chmod(path(dir, "learn.cfg").c_str(), 0200);
  PtySession s(mervo.program, dir.path(), SessionOptions{.beforeExec = [] {
                 if (!becomeUser(kNobody, kNobody)) _exit(125);
               }});
  ASSERT_TRUE(startAs(s, "Sam"));
  EXPECT_EQ(s.rowTrimmed(25), "Could not read learn.cfg: Permission denied");
  s.sendLine("exit");
  ASSERT_TRUE(s.waitFor("Could not delete learn.cfg: Permission denied", 8000)) << s.screenUtf8();
  s.send(" ");
  ASSERT_TRUE(s.waitExit());
  EXPECT_EQ(dir.read("learn.cfg"), facts);
  EXPECT_FALSE(dir.exists("learn.cfg.damaged"));
}

// The shortened table is on disk as soon as the entry is gone: a kill right
// after loses nothing.
TEST(DataFiles, AForgottenEntryLeavesTheRestOnDiskAtOnce) {
  ChatSession c;
  c.dir.write("sterm.s", records(5, "t", true));
  c.dir.write("learn.cfg", records(5, "f", false));
  ASSERT_TRUE(c.start(kProfile, "Sam"));
  ASSERT_TRUE(forgetFirst(*c.s, "/forgetsterm", "Remove Above Sterm? (y-n)"));
  ASSERT_TRUE(forgetFirst(*c.s, "/forgetlearn", "Remove Above Learned? (y-n)"));
  c.s->signal(SIGKILL);
  ASSERT_TRUE(c.s->waitExit());
  std::string sterm, learn;
  for (int i = 2; i <= 5; ++i) {
    sterm += record("t" + std::to_string(i) + "a", "t" + std::to_string(i) + "b", 4, 4, "yes");
    learn += record("f" + std::to_string(i) + "a", "f" + std::to_string(i) + "b", 4);
  }
  EXPECT_EQ(c.dir.read("sterm.s"), sterm);
  EXPECT_EQ(c.dir.read("learn.cfg"), learn);
}

// Root may remove anything; a file its owner made read-only stays all the
// same, and the end tells it.
TEST(DataFiles, ReadOnlyFilesAreNotRemoved) {
  ChatSession c;
  const std::string sterm = records(2, "t", true), facts = records(2, "f", false);
  std::string talk;
  for (int i = 1; i <= 20; ++i)
    talk += record("b" + std::to_string(i), "u" + std::to_string(i), 20, "09:00:00", "01-02-2026");
  c.dir.write("sterm.s", sterm);
  c.dir.write("learn.cfg", facts);
  c.dir.write("ann.h", talk);
  chmod(path(c.dir, "sterm.s").c_str(), 0444);
  chmod(path(c.dir, "learn.cfg").c_str(), 0444);
  chmod(path(c.dir, "ann.h").c_str(), 0400);
  c.dir.write("botsetup", kProfile);
  c.s.emplace(MERVO_BIN, c.dir.path());
  ASSERT_TRUE(c.s->waitFor("** First name: "));
  c.s->sendLine("ann");
  // The recall of the 20 pairs, two pages, then the first turn.
  ASSERT_TRUE(c.s->waitFor("---- <more> ----", 8000)) << c.s->screenUtf8();
  c.s->send(" ");
  ASSERT_TRUE(c.s->waitFor("You Replied: u20")) << c.s->screenUtf8();
  c.s->send(" ");
  ASSERT_TRUE(c.s->waitFor("<Press any key to Continue>")) << c.s->screenUtf8();
  c.s->send(" ");
  ASSERT_TRUE(c.backAtPrompt());
  ASSERT_TRUE(forgetFirst(*c.s, "/forgetsterm", "Remove Above Sterm? (y-n)"));
  EXPECT_EQ(c.s->rowTrimmed(25), "Could not save sterm.s: Permission denied");
  ASSERT_TRUE(c.type("/erasesterm"));
  ASSERT_TRUE(c.backAtPrompt());
  EXPECT_EQ(c.s->rowTrimmed(25), "Could not delete sterm.s: Permission denied");
  ASSERT_TRUE(c.type("/eraselearn"));
  ASSERT_TRUE(c.backAtPrompt());
  EXPECT_NE(c.s->rowTrimmed(25).find("Could not delete learn.cfg: Permission denied"),
            std::string::npos)
      << c.s->screenUtf8();
  c.s->sendLine("exit");
  ASSERT_TRUE(c.s->waitFor("Could not delete ann.h: Permission denied", 8000)) << c.s->screenUtf8();
  c.s->send(" ");
  ASSERT_TRUE(c.s->waitExit());
  EXPECT_EQ(c.dir.read("sterm.s"), sterm);
  EXPECT_EQ(c.dir.read("learn.cfg"), facts);
  EXPECT_EQ(c.dir.read("ann.h"), talk);
  struct stat st {};
  ASSERT_EQ(stat(path(c.dir, "sterm.s").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// Numbers in the files and typed by the user keep "." in a comma locale.
TEST(DataFiles, NumbersKeepTheirFormInACommaLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const bool installed = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  std::setlocale(LC_ALL, before.c_str());
  if (!installed)
    GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/test makes it when run as root)";
  TempFolder dir;
  dir.write("botsetup", record("Mervo", 1, "boss", 30, 0, 0));
  PtySession s(MERVO_BIN, dir.path(), SessionOptions{.locale = "de_DE.UTF-8"});
  ASSERT_TRUE(startAs(s, "Sam"));
  for (const std::string& age : {std::string("12345678"), std::string("2.5")}) {
    SCOPED_TRACE(age);
    ASSERT_TRUE(type(s, "/changestats"));
    for (const std::string& answer :
         {std::string("Mervo"), age, std::string("boss"), std::string("30")}) {
      ASSERT_TRUE(s.waitFor(": "));
      s.sendLine(answer);
    }
    ASSERT_TRUE(backAtPrompt(s));
    // The score after it moves with the replies.
    const std::string saved = dir.read("botsetup").value_or("");
    EXPECT_EQ(saved.substr(0, saved.rfind(',')),
              "\"Mervo\"," + std::string(age == "2.5" ? "2.5" : "1.234568E+07") + ",\"boss\",30,0");
  }
  ASSERT_TRUE(type(s, "/stats"));
  ASSERT_TRUE(s.waitFor("2.5")) << s.screenUtf8();
}

// Each reaches the name prompt at once and tells what it refused; the
// harness's bounded waits fail the test if it does not.
TEST(DataFiles, SpecialAndHugeFilesAreRefusedOrReadWithinBounds) {
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> make;
    const char* notice;
  } cases[] = {
      {"a pipe",
       [](const TempFolder& d) { ASSERT_EQ(mkfifo(path(d, "learn.cfg").c_str(), 0644), 0); },
       "Could not read learn.cfg: not a regular file"},
      {"a pipe for a history",
       [](const TempFolder& d) { ASSERT_EQ(mkfifo(path(d, "sam.h").c_str(), 0644), 0); },
       "Could not read sam.h: not a regular file"},
      {"endless zeros",
       [](const TempFolder& d) { ASSERT_EQ(symlink("/dev/zero", path(d, "sterm.s").c_str()), 0); },
       "Could not read sterm.s: not a regular file"},
      {"a sparse gigabyte",
       [](const TempFolder& d) {
         d.write("sterm.s", record("a", "b", 1, 1, "yes"));
         std::filesystem::resize_file(path(d, "sterm.s"), std::uintmax_t{1} << 30);
       },
       "Could not read sterm.s: kept as sterm.s.damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    c.make(dir);
    PtySession s(MERVO_BIN, dir.path());
    ASSERT_TRUE(s.waitFor("** First name: ")) << s.screenUtf8();
    s.sendLine("Sam");
    ASSERT_TRUE(backAtPrompt(s));
    EXPECT_EQ(s.rowTrimmed(25), c.notice);
    ASSERT_TRUE(leave(s));
  }
}

// A name that once shared another's file has its own now.
TEST(DataFiles, AnotherNameDoesNotTouchAHistoryItOnceShared) {
  ChatSession c;
  std::string talk;
  for (int i = 1; i <= 20; ++i) talk += record("b", "u", 20, "09:00:00", "01-02-2026");
  c.dir.write("bob_lee.h", talk);
  ASSERT_TRUE(c.start(kProfile, "Bob Lee"));  // no recall: straight to the first turn
  ASSERT_TRUE(c.leave());
  EXPECT_EQ(c.dir.read("bob_lee.h"), talk);
}

}  // namespace mervo::e2e
