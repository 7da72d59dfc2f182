#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/fakes/fakes.h"
#include "platform/linux/linux.h"

using namespace mervo::platform;
namespace fs = std::filesystem;

namespace {

// Runs each test inside a fresh folder and goes back afterwards.
class InFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    char name[] = "/tmp/mervo-files-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = fs::canonical(name);
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(folder_);
  }
  static void put(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(folder_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> namesOf(const std::vector<DirEntry>& entries) {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path old_, folder_;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(InFolder, WriteReplacesTheFileAndLeavesNoTemporary) {
  FolderFiles files;
  put("botsetup", "old contents that are longer");
  ASSERT_TRUE(files.write("botsetup", "\"Tom\",3\r\n"));
  EXPECT_EQ(files.read("botsetup"), "\"Tom\",3\r\n");
  EXPECT_EQ(names(), Names{"botsetup"});
  ASSERT_TRUE(files.write("empty", ""));
  EXPECT_EQ(files.read("empty"), "");
}

// A rename over a folder fails even for root: the write must answer false,
// remove its temporary and leave what was there.
TEST_F(InFolder, FailedWriteRemovesTheTemporaryAndKeepsTheOld) {
  FolderFiles files;
  fs::create_directory("ann.h");
  put("ann.h/keep", "x");
  EXPECT_FALSE(files.write("ann.h", "new"));
  EXPECT_EQ(names(), Names{"ann.h"});
  EXPECT_TRUE(fs::exists("ann.h/keep"));
}

TEST_F(InFolder, AReplacedFileKeepsItsPermissionBits) {
  FolderFiles files;
  put("botsetup", "old");
  ::chmod("botsetup", 0640);
  ASSERT_TRUE(files.write("botsetup", "new"));
  EXPECT_EQ(fs::status("botsetup").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Root may write anything; a file its owner made read-only is left alone all
// the same.
TEST_F(InFolder, AReadOnlyFileIsNotReplaced) {
  FolderFiles files;
  put("learn.cfg", "old");
  ::chmod("learn.cfg", 0444);
  const FileResult result = files.write("learn.cfg", "new");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, EACCES);
  EXPECT_EQ(files.read("learn.cfg"), "old");
  EXPECT_EQ(names(), Names{"learn.cfg"});
}

TEST_F(InFolder, APrivateFileIsCreatedForItsOwnerOnly) {
  FolderFiles files;
  ASSERT_TRUE(files.write("ann.h", "talk", FileAccess::ownerOnly));
  EXPECT_EQ(fs::status("ann.h").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The limit is set in a child, which reports what the write answered.
TEST_F(InFolder, AFileSizeLimitGivesAFailedWriteAndKeepsTheOldFile) {
  put("sterm.s", "old");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    FolderFiles files;
    _exit(files.write("sterm.s", std::string(100, 'x')).error == EFBIG ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(FolderFiles().read("sterm.s"), "old");
  EXPECT_EQ(names(), Names{"sterm.s"});
}

TEST_F(InFolder, TemporariesOfDeadWritersAreRemovedAtStart) {
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string mine = ".learn.cfg.mervo-tmp-" + std::to_string(getpid());
  const std::string theirs = ".sterm.s.mervo-tmp-" + std::to_string(dead) + "-3";
  for (const std::string& name :
       {mine, theirs, std::string("photo.tmp1"), std::string("notes.mervo-tmp-1")})
    put(name, "x");
  removeStaleTemporaries();
  EXPECT_EQ(names(), (Names{mine, "notes.mervo-tmp-1", "photo.tmp1"}));
}

// The lock is held by this process; children try to take it as a second
// copy would, and as a program started by the holder would.
TEST_F(InFolder, OneCopyPerFolder) {
  ASSERT_EQ(lockDataFolder(), FolderLock::held);
  auto childSees = [](bool passedOn) {
    pid_t pid = fork();
    if (pid == 0) {
      if (!passedOn) unsetenv("MERVO_LOCK_FD");
      _exit(static_cast<int>(lockDataFolder()));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<FolderLock>(WEXITSTATUS(status));
  };
  EXPECT_EQ(childSees(false), FolderLock::busy);
  EXPECT_EQ(childSees(true), FolderLock::inherited);
  EXPECT_TRUE(fs::exists(kFolderLockFile));
  unsetenv("MERVO_LOCK_FD");
}

// A descriptor passed on as the lock counts only when it is the lock file
// as it stands: after the lock file was swapped for one that another
// process holds, the old lock passed on lets no second copy in, and neither
// does a descriptor of any other file.
TEST_F(InFolder, APassedDescriptorOfAnotherFileIsNoInheritedLock) {
  ASSERT_EQ(lockDataFolder(), FolderLock::held);  // passes its descriptor on
  put("fresh", "");
  fs::rename(kFolderLockFile, "old.lock");
  fs::rename("fresh", kFolderLockFile);
  const int other = open(kFolderLockFile, O_RDWR | O_CLOEXEC);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  auto childSees = [](bool passesAnotherFile) {
    pid_t pid = fork();
    if (pid == 0) {
      if (passesAnotherFile) {
        put("unrelated", "");
        setenv("MERVO_LOCK_FD", std::to_string(open("unrelated", O_RDWR)).c_str(), 1);
      }
      _exit(static_cast<int>(lockDataFolder()));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<FolderLock>(WEXITSTATUS(status));
  };
  EXPECT_EQ(childSees(false), FolderLock::busy);
  EXPECT_EQ(childSees(true), FolderLock::busy);
  close(other);
  unsetenv("MERVO_LOCK_FD");
}

// A lock taken through a link, on a folder or on a FIFO would keep nobody
// out; starting without one is refused, and nothing is made through it.
// A run that writes nothing removes the lock file it made, and only that;
// one that still holds a removed lock file keeps nobody out.
TEST_F(InFolder, OnlyAMadeLockFileIsRemoved) {
  auto inChild = [](const std::function<bool()>& run) {
    pid_t pid = fork();
    if (pid == 0) {
      unsetenv("MERVO_LOCK_FD");
      _exit(run() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  EXPECT_TRUE(inChild([] {
    if (lockDataFolder() != FolderLock::held) return false;
    removeMadeLockFile();
    return !fs::exists(kFolderLockFile);
  }));
  put(kFolderLockFile, "");
  EXPECT_TRUE(inChild([] {
    if (lockDataFolder() != FolderLock::held) return false;
    removeMadeLockFile();
    return fs::exists(kFolderLockFile);
  }));
  // Held by a descriptor whose file is gone from the folder: a fresh lock
  // file is made and locked.
  const int stale = open(kFolderLockFile, O_RDWR | O_CLOEXEC);
  ASSERT_EQ(flock(stale, LOCK_EX), 0);
  fs::remove(kFolderLockFile);
  EXPECT_TRUE(
      inChild([] { return lockDataFolder() == FolderLock::held && fs::exists(kFolderLockFile); }));
  close(stale);
}

TEST_F(InFolder, ALockThatIsNoRegularFileIsRefused) {
  const std::pair<const char*, std::function<void()>> kinds[] = {
      {"dangling symlink", [] { fs::create_symlink("elsewhere", kFolderLockFile); }},
      {"symlink to a file",
       [] {
         put("target", "");
         fs::create_symlink("target", kFolderLockFile);
       }},
      {"folder", [] { fs::create_directory(kFolderLockFile); }},
      {"fifo", [] { ASSERT_EQ(mkfifo(kFolderLockFile, 0644), 0); }},
  };
  for (const auto& [name, make] : kinds) {
    SCOPED_TRACE(name);
    make();
    std::string problem;
    EXPECT_EQ(lockDataFolder(&problem), FolderLock::refused);
    EXPECT_EQ(problem, "cannot lock this folder (" + folder_.string() +
                           "): .mervo.lock is not a regular file");
    EXPECT_FALSE(fs::exists("elsewhere"));
    fs::remove(kFolderLockFile);
  }
  EXPECT_EQ(std::getenv("MERVO_LOCK_FD"), nullptr);
}

// Where an ordinary user may create no file, there is no lock to take and
// nothing to overwrite; a lock file someone left there is still taken.
TEST_F(InFolder, AFolderWhereNothingCanBeCreatedHasNoLock) {
  auto asNobodyInReadOnlyFolder = [] {
    pid_t pid = fork();
    if (pid == 0) {
      if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
      _exit(static_cast<int>(lockDataFolder()));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<FolderLock>(WEXITSTATUS(status));
  };
  ASSERT_EQ(chmod(".", 0555), 0);
  EXPECT_EQ(asNobodyInReadOnlyFolder(), FolderLock::unavailable);
  ASSERT_EQ(chmod(".", 0755), 0);
  put(kFolderLockFile, "");
  ASSERT_EQ(chmod(".", 0555), 0);
  EXPECT_EQ(asNobodyInReadOnlyFolder(), FolderLock::held);
  ASSERT_EQ(chmod(".", 0755), 0);
}

// What the sparing layer knows holds only while the file stands as it
// did: a write of the same bytes, and a read, see a file that someone else
// replaced, rewrote or cut short since.
TEST_F(InFolder, SparedWritesAndReadsSeeAFileChangedSince) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"replaced",
       [] {
         put("other", "b");
         fs::rename("other", "f");
       }},
      {"rewritten in place",
       [] {
         std::fstream f("f", std::ios::in | std::ios::out | std::ios::binary);
         f << "b";
       }},
      {"cut short", [] { fs::resize_file("f", 0); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    SparingFiles writer;
    ASSERT_TRUE(writer.write("f", "a"));
    EXPECT_EQ(writer.read("f"), "a");
    change();
    ASSERT_TRUE(writer.write("f", "a"));
    EXPECT_EQ(FolderFiles().read("f"), "a");

    SparingFiles reader;
    ASSERT_TRUE(reader.write("f", "a"));
    change();
    EXPECT_EQ(reader.read("f"), FolderFiles().read("f"));
    EXPECT_NE(reader.read("f"), "a");
  }
}

// A file is untouched since written while it holds what this program
// wrote, or found when it was to write just that; a read alone, a removal
// and any change from outside leave that unknown.
TEST_F(InFolder, AFileIsUntouchedSinceWrittenOnlyAsItWasWritten) {
  SparingFiles files;
  EXPECT_FALSE(files.untouchedSinceWritten("f"));
  ASSERT_TRUE(files.write("f", "a"));
  EXPECT_TRUE(files.untouchedSinceWritten("f"));
  EXPECT_EQ(files.read("f"), "a");
  EXPECT_TRUE(files.untouchedSinceWritten("f"));
  put("other", "b");
  fs::rename("other", "f");
  EXPECT_FALSE(files.untouchedSinceWritten("f"));

  // Read, it is known but not as written; a write of the same bytes finds
  // them there and makes it so without a rewrite.
  SparingFiles reader;
  EXPECT_EQ(reader.read("f"), "b");
  EXPECT_FALSE(reader.untouchedSinceWritten("f"));
  struct stat before {
  }, after{};
  ASSERT_EQ(::stat("f", &before), 0);
  ASSERT_TRUE(reader.write("f", "b"));
  ASSERT_EQ(::stat("f", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
  EXPECT_TRUE(reader.untouchedSinceWritten("f"));
  ASSERT_TRUE(reader.remove("f"));
  EXPECT_FALSE(reader.untouchedSinceWritten("f"));
  put("f", "b");
  EXPECT_FALSE(reader.untouchedSinceWritten("f"));
}

// On a read-only file system (EROFS) nothing can be saved and nothing
// overwritten: without a lock file there the chat runs without a lock, and
// one that is there is still taken. The folder is bound read-only onto
// itself in a mount namespace of the child's own.
TEST_F(InFolder, AReadOnlyFileSystemRunsWithoutALock) {
  auto onReadOnlyMount = [this] {
    pid_t pid = fork();
    if (pid == 0) {
      const char* at = folder_.c_str();
      if (unshare(CLONE_NEWNS) != 0 ||
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount(at, at, nullptr, MS_BIND, nullptr) != 0 ||
          mount(nullptr, at, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        _exit(100);
      // The folder as the mount shows it, not the one beneath.
      if (chdir("/") != 0 || chdir(at) != 0) _exit(101);
      if (open("probe", O_WRONLY | O_CREAT, 0644) >= 0 || errno != EROFS) _exit(102);
      _exit(static_cast<int>(lockDataFolder()));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
  };
  const int bare = onReadOnlyMount();
  if (bare == 100)
    GTEST_SKIP() << "no read-only mount can be made here (needs root and mount namespaces)";
  EXPECT_EQ(bare, static_cast<int>(FolderLock::unavailable));
  put(kFolderLockFile, "");
  EXPECT_EQ(onReadOnlyMount(), static_cast<int>(FolderLock::held));
}

TEST_F(InFolder, NamesThatLeaveTheFolderAreRefused) {
  FolderFiles files;
  fs::create_directory("sub");
  put("sub/x", "inside");
  for (std::string name : {"sub/x", "../x", "/etc/passwd", ".", "..", ""}) {
    EXPECT_FALSE(files.read(name)) << name;
    EXPECT_FALSE(files.write(name, "data")) << name;
    EXPECT_FALSE(files.remove(name)) << name;
  }
  EXPECT_EQ(files.read("sub"), std::nullopt);
  EXPECT_TRUE(fs::exists("sub/x"));
}

TEST_F(InFolder, ReadAndRemove) {
  FolderFiles files;
  EXPECT_EQ(files.read("timedate"), std::nullopt);
  EXPECT_FALSE(files.remove("timedate"));
  std::string bytes("a\0b\xDA\r\n", 6);
  put("timedate", bytes);
  EXPECT_EQ(files.read("timedate"), bytes);
  EXPECT_TRUE(files.remove("timedate"));
  EXPECT_EQ(names(), Names{});
}

// Removal obeys the rule replacement obeys, root or not.
TEST_F(InFolder, AReadOnlyFileIsNotRemoved) {
  FolderFiles files;
  put("sterm.s", "old");
  ::chmod("sterm.s", 0444);
  EXPECT_EQ(files.remove("sterm.s").error, EACCES);
  EXPECT_EQ(files.read("sterm.s"), "old");
}

// Each read runs in a child that must end within two seconds: a read that
// waits for a pipe's writer would otherwise hang the suite.
TEST_F(InFolder, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo("learn.cfg", 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", "sterm.s"), 0);
  fs::create_directory("timedate");
  for (const char* name : {"learn.cfg", "sterm.s", "timedate"}) {
    SCOPED_TRACE(name);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(2);
      const FileContents found = FolderFiles().readUpTo(name, 1 << 20);
      _exit(found.notRegular && !found.data ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

TEST_F(InFolder, AReadStopsAtItsLimitAndSaysTheFileWasCut) {
  FolderFiles files;
  {
    std::ofstream big("sterm.s", std::ios::binary);
    big << "start";
  }
  fs::resize_file("sterm.s", std::uintmax_t{1} << 30);  // sparse: costs no disk
  const FileContents found = files.readUpTo("sterm.s", 4096);
  ASSERT_TRUE(found.data);
  EXPECT_EQ(found.data->size(), 4096u);
  EXPECT_EQ(found.data->substr(0, 5), "start");
  EXPECT_TRUE(found.cut);
  put("learn.cfg", "1234");
  EXPECT_FALSE(files.readUpTo("learn.cfg", 4).cut);
  EXPECT_TRUE(files.readUpTo("learn.cfg", 3).cut);
  EXPECT_EQ(files.readUpTo("gone", 10).error, ENOENT);
}

// A user may keep a data file elsewhere and link it in.
TEST_F(InFolder, ALinkToARegularFileIsRead) {
  put("elsewhere", "facts");
  ASSERT_EQ(::symlink("elsewhere", "learn.cfg"), 0);
  EXPECT_EQ(FolderFiles().read("learn.cfg"), "facts");
}

TEST_F(InFolder, AFileKeptAsideTakesTheFirstFreeNameAndStaysWhole) {
  FolderFiles files;
  put("learn.cfg", "damaged one");
  put("learn.cfg.damaged", "someone else's");
  std::string keptAs;
  ASSERT_TRUE(files.keepAside("learn.cfg", keptAs));
  EXPECT_EQ(keptAs, "learn.cfg.damaged.1");
  EXPECT_EQ(files.read("learn.cfg.damaged.1"), "damaged one");
  EXPECT_EQ(files.read("learn.cfg.damaged"), "someone else's");
  // Keeping the same file again makes no second copy.
  ASSERT_TRUE(files.keepAside("learn.cfg", keptAs));
  EXPECT_EQ(keptAs, "learn.cfg.damaged.1");
  // Replacing or removing the file leaves the copy as it was.
  ASSERT_TRUE(files.write("learn.cfg", "new"));
  EXPECT_EQ(files.read("learn.cfg.damaged.1"), "damaged one");
  ASSERT_TRUE(files.remove("learn.cfg"));
  EXPECT_EQ(files.read("learn.cfg.damaged.1"), "damaged one");
  EXPECT_EQ(names(), (Names{"learn.cfg.damaged", "learn.cfg.damaged.1"}));
  EXPECT_EQ(files.keepAside("learn.cfg", keptAs).error, ENOENT);
}

TEST_F(InFolder, SearchMatchesWildcardsAndMarksFolders) {
  FolderSearch search;
  put("a.txt", "12345");
  put("b.txt", "");
  put("c.dat", "");
  fs::create_directory("sub");
  put("sub/x.txt", "");

  EXPECT_EQ(namesOf(search.list("*.txt")), (Names{"a.txt", "b.txt"}));
  EXPECT_EQ(namesOf(search.list("?.dat")), Names{"c.dat"});
  EXPECT_EQ(namesOf(search.list("nothing*")), Names{});
  EXPECT_EQ(namesOf(search.list("sub/")), Names{"sub/x.txt"});

  std::vector<DirEntry> all = search.list("");
  EXPECT_EQ(namesOf(all), (Names{"a.txt", "b.txt", "c.dat", "sub"}));
  for (const DirEntry& e : all) {
    EXPECT_EQ(e.isDirectory, e.name == "sub") << e.name;
    if (e.name == "a.txt") {
      EXPECT_EQ(e.size, 5u);
    }
    EXPECT_GT(e.modified, 0);
  }
}

TEST_F(InFolder, SearchRefusesPatternsLeadingOutside) {
  FolderSearch search;
  fs::create_directory("sub");
  put("sub/x.txt", "");
  for (std::string pattern : {"/*", "/etc/", "../*", "..", "sub/../*", "sub/..", "../"})
    EXPECT_TRUE(search.list(pattern).empty()) << pattern;
  EXPECT_EQ(namesOf(search.list("s*/x.*")), Names{"sub/x.txt"});
}

TEST_F(InFolder, SearchReportsTheFolderAndFreeSpace) {
  FolderSearch search;
  EXPECT_EQ(search.currentDirectory(), folder_.string());
  EXPECT_GT(search.freeBytes(), 0u);
}

TEST(SpawnRunner, RunsProgramsFromThePathAndHandsOverTheTerminal) {
  FakeTerminal terminal;
  SpawnRunner runner(terminal);
  EXPECT_EQ(SpawnRunner::findProgram("true").front(), '/');
  EXPECT_TRUE(runner.run("true"));
  EXPECT_EQ(terminal.suspends, 1);
  EXPECT_EQ(terminal.resumes, 1);

  for (std::string name : {"no-such-program-mervo", "../true", "/bin/true", ""}) {
    EXPECT_EQ(SpawnRunner::findProgram(name), "") << name;
    EXPECT_FALSE(runner.run(name)) << name;
  }
  EXPECT_EQ(terminal.suspends, 1);
}
