/*
 * Runs the file, search and program-starting classes against the real system. FolderFiles and
 * FolderSearch are given no path and work on the current folder, so the InFolder fixture moves the
 * process into a new temporary one for each test. Its helpers put and names go straight to the
 * disk, which keeps the expectations independent of the classes under test. The current folder
 * belongs to the whole process, so these tests cannot share one process in parallel threads. The
 * SpawnRunner test needs no folder and counts calls on a fake terminal instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/fakes.h"
#include "platform/linux.h"

using namespace mervo::platform;
namespace fs = std::filesystem;

namespace {

// Runs each test inside a fresh folder and goes back afterwards.
class InFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything can fail, since googletest calls TearDown even after a fatal failure
    // here.
    old_ = fs::current_path();
    // mkdtemp writes the name it chose over the X's, so this must be a writable array.
    char name[] = "/tmp/mervo-files-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    // Resolves links, so that folder_ equals the path the system reports as current even where
    // /tmp is a link.
    folder_ = fs::canonical(name);
    fs::current_path(folder_);
  }
  void TearDown() override {
    // Leaves before deleting; otherwise the process would stand in a removed folder and the next
    // SetUp could not read its current path.
    fs::current_path(old_);
    fs::remove_all(folder_);
  }
  static void put(const std::string& name, const std::string& content) {
    // The unnamed stream closes at the end of the statement, so the content is on disk when put
    // returns.
    std::ofstream(name, std::ios::binary) << content;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // The iterator gives hidden files too, so a leftover temporary shows up, but in no fixed
    // order, hence the sort.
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
  // Longer than the new contents, so a write that did not cut the old file would leave a tail
  // behind.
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

TEST_F(InFolder, NamesThatLeaveTheFolderAreRefused) {
  FolderFiles files;
  fs::create_directory("sub");
  put("sub/x", "inside");
  // "sub/x" lies inside the folder and is refused as well: a name with a slash is not taken.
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
  // The length is given because the constructor would otherwise stop at the zero byte and keep
  // only "a".
  std::string bytes("a\0b\xDA\r\n", 6);
  put("timedate", bytes);
  EXPECT_EQ(files.read("timedate"), bytes);
  EXPECT_TRUE(files.remove("timedate"));
  EXPECT_EQ(names(), Names{});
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
  // A trailing slash lists what is in the folder, with the folder's name in front, while "*.txt"
  // above did not reach into sub.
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
  // Still 1 after four refused names: the terminal is not handed over for a program that is not
  // found.
  EXPECT_EQ(terminal.suspends, 1);
}
