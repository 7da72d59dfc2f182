// Files the loaders could not take in whole: what they held is kept aside
// before anything replaces or removes them, and the user is told.
#include <gtest/gtest.h>

#include <cerrno>

#include "memory/loaders.h"
#include "memory/save.h"
#include "memory/write_notes.h"
#include "platform/fakes/fakes.h"
#include "records/profile_file.h"
#include "state/chat_state.h"

using namespace mervo;
using namespace mervo::memory;

namespace {

// Each test starts with its own fake services. The state is built from them, so `f` has to stay
// declared above `st`. The user name matters because it makes the history file sam.h, the name the
// tests plant. `files()` hands out a reference, so assigning through it puts a file on the fake
// disk.
struct Damaged : ::testing::Test {
  platform::FakeServices f;
  ChatState st{f.services};
  Damaged() { st.run.userName = "sam"; }
  std::map<std::string, std::string>& files() { return f.files.files; }
  bool has(const std::string& name) { return files().count(name) > 0; }
};

// How each file is loaded, by name.
void load(ChatState& st, const std::string& name) {
  // This loader takes the file store and the profile, not the state, so its result has to go
  // through noteLoad for the state to learn of a damaged file. A name that matches no branch loads
  // nothing.
  if (name == "botsetup") noteLoad(st, name, records::loadProfile(st.io.files, st.profile));
  if (name == "timedate") loadTimeDate(st);
  if (name == "sterm.s") loadSterm(st);
  if (name == "learn.cfg") loadLearn(st);
  if (name == "sam.h") {
    HistoryHead head;
    // The history is read in two passes, and the first fills the head that the second needs. A
    // count below kRecalledHistory gets the first pass alone.
    readHistoryFirst(st, head);
    if (head.count >= kRecalledHistory) readHistoryAll(st, head);
  }
}

// The number of records and the count each one claims are set apart so that they can disagree:
// historyOf(13, 12) holds one pair more than it admits to, while historyOf(15, 15) is whole.
std::string historyOf(int records, int count) {
  std::string h;
  for (int i = 1; i <= records; ++i)
    h += "\"b\",\"u\"," + std::to_string(count) + ",\"10:00:00\",\"01-02-2026\"\r\n";
  return h;
}

}  // namespace

TEST_F(Damaged, WhatALoaderLeavesOutIsKeptAsideAndTold) {
  // `data` is the whole file, and `why` only labels a failure. In the age with a comma,
  // 1,234568E+07 splits into two fields, so the record has seven fields where a profile has six.
  struct Case {
    const char* why;
    std::string name, data;
  } cases[] = {
      {"a count of 0", "learn.cfg", "\"cat\",\"an animal\",0\r\n"},
      {"a count that is no number", "learn.cfg", "\"cat\",\"an animal\",two\r\n"},
      {"a record without its count", "learn.cfg", "cat,an animal\r\n"},
      {"records after the count", "learn.cfg", "\"a\",\"b\",1\r\n\"c\",\"d\",1\r\n"},
      {"a record cut short", "learn.cfg", "\"a\",\"b\",2\r\n\"c\",\"d"},
      {"a field too many", "learn.cfg", "\"a\",\"b\",\"c\",1\r\n"},
      {"text after a closing quote", "learn.cfg", "\"a\"x,\"b\",1\r\n"},
      {"a count of 0", "sterm.s", "\"hi\",\"ho\",0,0,\"yes\"\r\n"},
      {"pairs past the count", "sterm.s", "\"a\",\"b\",1,1,\"yes\"\r\n\"c\",\"d\",1,1,\"yes\"\r\n"},
      {"a second record", "botsetup", "\"Tom\",3,\"ann\",30,0,0\r\n\"Tim\",4,\"bo\",2,0,0\r\n"},
      {"an age with a comma", "botsetup", "\"Tom\",1,234568E+07,\"ann\",30,0,0\r\n"},
      {"a third field", "timedate", "\"10:00:00\",\"01-02-2026\",\"x\"\r\n"},
      {"pairs past the count", "sam.h", historyOf(13, 12)},
      {"a short history of two records", "sam.h", historyOf(2, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.why);
    // Fresh services for each case: with a shared store the second learn.cfg would find
    // learn.cfg.damaged taken and be kept under a numbered name, and notices of earlier cases
    // would pile up.
    platform::FakeServices f;
    ChatState st{f.services};
    st.run.userName = "sam";
    f.files.files[c.name] = c.data;
    load(st, c.name);
    // The copy is the file byte for byte, including the records that did load, not just the part
    // left out.
    EXPECT_EQ(f.files.files[c.name + ".damaged"], c.data);
    EXPECT_EQ(failureNotice(st), "Could not read " + c.name + ": kept as " + c.name + ".damaged");
    // Removing or replacing the file now loses nothing.
    removeFile(st, c.name);
    EXPECT_EQ(f.files.files[c.name + ".damaged"], c.data);
  }
}

TEST_F(Damaged, WholeFilesAreNotKeptAside) {
  files()["learn.cfg"] = "\"a\",\"b\",2\r\n\"c\",\"d\",2\r\n";
  files()["sterm.s"] = "\"a\",\"b\",1,1,\"yes\"\r\n";
  files()["botsetup"] = "\"Tom\",3,\"ann\",30,0,-2.5\r\n";
  files()["timedate"] = "\"10:00:00\",\"01-02-2026\"\r\n";
  files()["sam.h"] = historyOf(15, 15);
  for (const char* name : {"learn.cfg", "sterm.s", "botsetup", "timedate", "sam.h"}) load(st, name);
  // A file shorter than its count lost nothing; an empty one held nothing.
  platform::FakeServices g;
  // A second store keeps these files out of the first one, whose file count is checked at the end.
  ChatState other{g.services};
  // One record that claims three: all the text there was has been read, so there is nothing to
  // keep aside. Only text beyond what was loaded counts as damage.
  g.files.files["learn.cfg"] = "\"a\",\"b\",3\r\n";
  loadLearn(other);
  g.files.files["learn.cfg"] = "";
  loadLearn(other);
  EXPECT_EQ(failureNotice(st), "");
  EXPECT_EQ(failureNotice(other), "");
  // Just the five planted files: a copy made aside would have been a sixth.
  EXPECT_EQ(files().size(), 5u);
}

TEST_F(Damaged, WhatTheTablesLoadFromADamagedFileIsAsBefore) {
  files()["learn.cfg"] = "\"a\",\"b\",1\r\n\"c\",\"d\",1\r\n";
  loadLearn(st);
  // The first record's count of 1 ends the reading, so the pair "c", "d" is in the kept copy and
  // not in the table.
  EXPECT_EQ(st.memory.learn.count(), 1);
  EXPECT_EQ(st.memory.learn.subject(1), "a");
  files()["sterm.s"] = "\"hi\",\"ho\",0,0,\"yes\"\r\n";
  loadSterm(st);
  EXPECT_EQ(st.memory.sterm.count(), 0);
  // The first pair is in its slot although the count is 0. The table is filled as for any such
  // file; keeping the copy changes nothing in it.
  EXPECT_EQ(st.memory.sterm.trigger(1), "hi");
}

TEST_F(Damaged, ATakenNameGetsANumber) {
  files()["learn.cfg"] = "\"cat\",\"an animal\",0\r\n";
  // An earlier copy may hold the only trace of older damage, so it must not be overwritten; the
  // new copy takes the next name, with .1 added.
  files()["learn.cfg.damaged"] = "older";
  loadLearn(st);
  EXPECT_EQ(files()["learn.cfg.damaged"], "older");
  EXPECT_EQ(files()["learn.cfg.damaged.1"], "\"cat\",\"an animal\",0\r\n");
  EXPECT_EQ(failureNotice(st), "Could not read learn.cfg: kept as learn.cfg.damaged.1");
}

// Such a file is held as it is: told, never copied, replaced or removed.
TEST_F(Damaged, AFileThatMayNotBeReadIsToldAndLeftAlone) {
  files()["learn.cfg"] = "\"cat\",\"an animal\",1\r\n";
  // The file exists in the store but reading it fails, which differs from a missing file: a
  // missing one may be created, this one may not be replaced.
  f.files.readErrors["learn.cfg"] = EACCES;
  loadLearn(st);
  EXPECT_EQ(failureNotice(st), "Could not read learn.cfg: Permission denied");
  EXPECT_FALSE(has("learn.cfg.damaged"));
  EXPECT_EQ(removeFile(st, "learn.cfg").error, EACCES);
  // Without a fact to save, saveState would have no reason to write learn.cfg, and the check that
  // the file is unchanged would prove nothing.
  st.memory.learn.add("dog", "a friend");
  saveState(st);
  EXPECT_EQ(files()["learn.cfg"], "\"cat\",\"an animal\",1\r\n");
  EXPECT_EQ(unsavedReport(st),
            std::vector<std::string>{"Could not save learn.cfg: Permission denied"});
}

TEST_F(Damaged, WhatIsNotARegularFileIsToldAndNotRead) {
  f.files.special = {"sterm.s"};
  loadSterm(st);
  EXPECT_EQ(failureNotice(st), "Could not read sterm.s: not a regular file");
  EXPECT_EQ(st.memory.sterm.count(), 0);
}

// Without its copy a damaged file is not changed; the copy is tried again
// before each change.
TEST_F(Damaged, AFileThatCouldNotBeKeptIsNotChangedUntilItIs) {
  const std::string data = "\"cat\",\"an animal\",0\r\n";
  files()["learn.cfg"] = data;
  f.files.keepFails = ENOSPC;
  loadLearn(st);
  EXPECT_EQ(failureNotice(st), "Could not keep learn.cfg: No space left on device");
  // Cleared so that the next notice shows the failed delete alone, without the one from the load.
  st.run.freshFailures.clear();
  EXPECT_EQ(removeFile(st, "learn.cfg").error, ENOSPC);
  EXPECT_EQ(files()["learn.cfg"], data);
  EXPECT_EQ(failureNotice(st), "Could not delete learn.cfg: No space left on device");

  f.files.keepFails = 0;
  st.run.freshFailures.clear();
  st.memory.learn.add("dog", "a friend");
  // The save makes the copy first and then writes the table. The damaged file had loaded as 0
  // facts, so the new file holds the dog alone and the cat lives on only in the copy.
  saveState(st);
  EXPECT_EQ(files()["learn.cfg.damaged"], data);
  EXPECT_EQ(files()["learn.cfg"], "\"dog\",\"a friend\",1\r\n");
  EXPECT_EQ(failureNotice(st), "Could not read learn.cfg: kept as learn.cfg.damaged");
  EXPECT_TRUE(unsavedReport(st).empty());
}

// Each file is read no further than its table can take: enough for a full
// table of long texts, and far less than a runaway file.
TEST_F(Damaged, ReadsAreBoundedByWhatTheTableHolds) {
  const std::string line(255, 'x');
  std::string full;
  // Each record is 522 bytes, so a table of 1000 gives 522,000 bytes, well under the 8 MiB checked
  // below.
  for (int i = 0; i < LearnTable::capacity; ++i)
    full += "\"" + line + "\",\"" + line + "\",1000\r\n";
  files()["learn.cfg"] = full;
  loadLearn(st);
  EXPECT_EQ(st.memory.learn.count(), 1000);
  EXPECT_EQ(failureNotice(st), "");
  loadSterm(st);
  loadTimeDate(st);
  HistoryHead head;
  readHistoryFirst(st, head);
  // The fake notes the limit passed for each name read, so the loaders above have to run before
  // this loop has anything to check.
  for (const auto& [name, limit] : f.files.readLimits) {
    SCOPED_TRACE(name);
    EXPECT_LE(limit, std::size_t{8} << 20);
  }
  EXPECT_LE(f.files.readLimits["timedate"], std::size_t{8} << 10);

  // The spaces push the file past the largest limit allowed above. All 1000 records still load,
  // but the end of the file is never seen, so it is kept aside like any other file not taken in
  // whole.
  files()["learn.cfg"] = full + std::string(8 << 20, ' ');
  loadLearn(st);
  EXPECT_EQ(st.memory.learn.count(), 1000);
  EXPECT_EQ(failureNotice(st), "Could not read learn.cfg: kept as learn.cfg.damaged");
}
