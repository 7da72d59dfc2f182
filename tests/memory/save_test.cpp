#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "memory/loaders.h"
#include "memory/save.h"
#include "memory/write_notes.h"
#include "platform/fakes/fakes.h"
#include "platform/line_form.h"
#include "records/profile_file.h"
#include "state/chat_state.h"

using namespace mervo;
using namespace mervo::memory;

namespace {

struct Save : ::testing::Test {
  platform::FakeServices f;
  ChatState st{f.services};
  Save() { st.profile = BotProfile{"tom", 3, "ann", 30, 0, 5}; }
  bool has(const std::string& name) { return f.files.files.count(name) > 0; }
};

}  // namespace

TEST_F(Save, WithEmptyTablesOnlyTheProfileIsWritten) {
  f.files.files["sterm.s"] = "old sterm";
  f.files.files["learn.cfg"] = "old learn";
  saveState(st);
  EXPECT_EQ(f.files.files["botsetup"], "\"tom\",3,\"ann\",30,0,5\r\n");
  EXPECT_EQ(f.files.files["sterm.s"], "old sterm");
  EXPECT_EQ(f.files.files["learn.cfg"], "old learn");
  EXPECT_EQ(f.screen().rowText(10).substr(0, 12), "Processing..");
  EXPECT_EQ(f.screen().cell(10, 1).fg, 15);
}

TEST_F(Save, AfterEraseNoLearnFileIsLeft) {
  f.files.files.erase("learn.cfg");
  st.memory.learn.clear();
  saveState(st);
  EXPECT_FALSE(has("learn.cfg"));
}

TEST_F(Save, AFailedWriteKeepsTheStateAndTellsWhichFileAndWhy) {
  const std::string oldProfile = "\"old\",1,\"ann\",30,0,0\r\n";
  const std::string oldFacts = "\"old\",\"fact\",1\r\n";
  f.files.files["botsetup"] = oldProfile;
  f.files.files["learn.cfg"] = oldFacts;
  f.files.readOnly = {"botsetup", "learn.cfg"};
  st.profile.score = 99;
  st.memory.learn.add("cat", "");
  st.memory.learn.add("dog", "");
  saveState(st);
  // Nothing read back from the old files replaces what the user gave.
  EXPECT_EQ(st.profile.botName, "tom");
  EXPECT_EQ(st.profile.score, 99);
  EXPECT_EQ(st.memory.learn.count(), 2);
  EXPECT_EQ(st.memory.learn.subject(2), "dog");
  EXPECT_EQ(f.files.files["botsetup"], oldProfile);
  EXPECT_EQ(f.files.files["learn.cfg"], oldFacts);
  EXPECT_EQ(failureNotice(st), "Could not save botsetup, learn.cfg: Permission denied");
  EXPECT_EQ(unsavedReport(st),
            (std::vector<std::string>{"Could not save botsetup: Permission denied",
                                      "Could not save learn.cfg: Permission denied"}));

  // Once the folder takes the files again, nothing is left unsaved.
  f.files.readOnly.clear();
  st.run.freshFailures.clear();
  saveState(st);
  EXPECT_TRUE(unsavedReport(st).empty());
  EXPECT_EQ(failureNotice(st), "");
  EXPECT_EQ(f.files.files["learn.cfg"], "\"cat\",\"\",2\r\n\"dog\",\"\",2\r\n");
}

TEST_F(Save, TheSameFailureTwiceBeforeTheNextScreenIsToldOnce) {
  f.files.readOnly = {"botsetup"};
  saveState(st);
  saveState(st);
  EXPECT_EQ(failureNotice(st), "Could not save botsetup: Permission denied");
  EXPECT_EQ(unsavedReport(st),
            std::vector<std::string>{"Could not save botsetup: Permission denied"});
}

TEST_F(Save, AFullDiskGivesItsReason) {
  f.files.allWritesFail = ENOSPC;
  saveState(st);
  EXPECT_EQ(failureNotice(st), "Could not save botsetup: No space left on device");
  f.files.allWritesFail = 0;
  f.files.readOnly = {"botsetup"};
  saveState(st);
  EXPECT_EQ(failureNotice(st),
            "Could not save botsetup: No space left on device  Could not save botsetup: Permission "
            "denied");
}

TEST_F(Save, FullTablesWarnLearnFirstAndClampToTheCapacity) {
  for (int i = 1; i <= 1000; ++i) st.memory.learn.add("s" + std::to_string(i), "");
  st.memory.sterm.setCount(1000);
  f.terminal.press('a');
  f.terminal.press('b');
  saveState(st);
  EXPECT_TRUE(f.terminal.keys.empty());  // two warnings, a key each
  EXPECT_EQ(f.screen().rowText(1).substr(0, 40), "The /sterm array if full (1000 entries).");
  EXPECT_EQ(f.screen().rowText(9).substr(0, 12), "Press a key.");
  EXPECT_EQ(st.memory.learn.count(), 1000);
  EXPECT_EQ(st.memory.sterm.count(), 1000);
  ChatState back(f.services);
  loadLearn(back);
  EXPECT_EQ(back.memory.learn.count(), 1000);
  EXPECT_EQ(back.memory.learn.subject(1000), "s1000");
}

TEST_F(Save, LearnWarningWording) {
  st.memory.learn.setCount(1000);
  f.terminal.press(' ');
  saveState(st);
  const char* expected[] = {
      "The /learn array if full (1000 entries).",
      "MERVO will no longer be able to /learn anything",
      "unless you /forgetlearn certain entries, or ",
      "use the /eraselearn command which will erase all",
      "of your /learn entries.",
      "",
      "You might start having errors with MERVO.",
      "",
      "Press a key..",
  };
  for (int row = 1; row <= 9; ++row) {
    std::string text = f.screen().rowText(row);
    EXPECT_EQ(text.substr(0, std::string(expected[row - 1]).size()), expected[row - 1]);
    EXPECT_EQ(text.find_last_not_of(' ') + 1,
              std::string(expected[row - 1]).find_last_not_of(' ') + 1)
        << row;
  }
  EXPECT_EQ(f.screen().cell(1, 1).fg, 10);
}

TEST_F(Save, TheNextStartLoadsWhatWasSaved) {
  st.memory.sterm.add("x", "y");
  st.memory.learn.add("cats", "furry");
  st.profile.botAge = 0.5f;
  saveState(st);
  ChatState next(f.services);
  records::loadProfile(f.files, next.profile);
  loadSterm(next);
  loadLearn(next);
  EXPECT_EQ(next.profile.botName, "tom");
  EXPECT_EQ(next.profile.botAge, 0.5f);
  EXPECT_EQ(next.memory.sterm.trigger(1), "x");
  EXPECT_EQ(next.memory.sterm.count(), 1);
  EXPECT_EQ(next.memory.learn.description(1), "furry");
}

namespace {

// A memory that has been saved once.
struct SavedMemory : Save {
  SavedMemory() {
    st.memory.sterm.add("cat", "meow");
    st.memory.learn.add("rex", "a dog");
    saveState(st);
  }
  std::map<std::string, int> writes() const { return f.files.writeCounts; }
  std::map<std::string, std::string> files() const { return f.files.files; }
};

}  // namespace

// A save writes the files whose part of the memory changed since they were
// written, and no other: the files hold after it what they held before.
TEST_F(SavedMemory, ASaveWritesOnlyWhatChanged) {
  const auto first = files();
  saveState(st);
  EXPECT_EQ(writes(),
            (std::map<std::string, int>{{"botsetup", 1}, {"learn.cfg", 1}, {"sterm.s", 1}}));
  EXPECT_EQ(files(), first);

  struct Case {
    const char* file;
    void (*edit)(ChatState&);
  } cases[] = {
      {"botsetup", [](ChatState& s) { s.profile.score += 1; }},
      {"sterm.s", [](ChatState& s) { s.memory.sterm.add("dog", "woof"); }},
      {"sterm.s", [](ChatState& s) { s.memory.sterm.put(1, "cat", "purr"); }},
      {"learn.cfg", [](ChatState& s) { s.memory.learn.add("tom", "a cat"); }},
      {"learn.cfg", [](ChatState& s) { s.memory.learn.remove(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(&c - cases));
    auto expected = writes();
    ++expected[c.file];
    c.edit(st);
    saveState(st);
    EXPECT_EQ(writes(), expected);
    ChatState back(f.services);
    records::loadProfile(f.files, back.profile);
    loadSterm(back);
    loadLearn(back);
    EXPECT_EQ(back.profile, st.profile);
    EXPECT_EQ(back.memory.sterm.count(), st.memory.sterm.count());
    EXPECT_EQ(back.memory.sterm.reply(1), st.memory.sterm.reply(1));
    EXPECT_EQ(back.memory.learn.count(), st.memory.learn.count());
    EXPECT_EQ(back.memory.learn.subject(1), st.memory.learn.subject(1));
  }
}

// A file changed from outside is written over at the next save, as though
// the memory had changed.
TEST_F(SavedMemory, AFileChangedFromOutsideIsWrittenOver) {
  const auto saved = files();
  for (const char* name : {"botsetup", "sterm.s", "learn.cfg"}) {
    SCOPED_TRACE(name);
    f.files.files[name] = "\"changed\",\"elsewhere\",1\r\n";
    saveState(st);
    EXPECT_EQ(files(), saved);
    EXPECT_EQ(st.profile.botName, "tom");
    EXPECT_EQ(st.memory.learn.subject(1), "rex");
  }
}

// What a writer without a read-back wrote, the next save reads back: the
// memory then holds what the file does, as it always has.
TEST_F(Save, AFactWrittenWithoutItsReadBackIsReadBackAtTheNextSave) {
  st.memory.learn.add("a \"quoted\" word", "");
  ASSERT_TRUE(saveLearn(st));
  EXPECT_EQ(st.memory.learn.subject(1), "a \"quoted\" word");
  saveState(st);
  EXPECT_EQ(st.memory.learn.subject(1), "a 'quoted' word");
}

// A table whose write failed is written at the next save, though it has
// not changed since.
TEST_F(Save, ATableThatFailedToBeWrittenIsWrittenNextTime) {
  st.memory.sterm.add("cat", "meow");
  f.files.allWritesFail = ENOSPC;
  saveState(st);
  EXPECT_FALSE(has("sterm.s"));
  f.files.allWritesFail = 0;
  saveState(st);
  EXPECT_TRUE(has("sterm.s"));
  EXPECT_TRUE(unsavedReport(st).empty());
}

namespace {

// Input a program sends: the chat's console is a stream of lines, and the
// test says whether it has paused.
struct StreamedInput : platform::LineDevice {
  void write(std::string_view bytes) override { out += bytes; }
  void flush() override {}
  void writeProblem(std::string_view) override {}
  std::optional<std::string> readLine(std::size_t) override { return std::nullopt; }
  bool typedAtTerminal() override { return false; }
  bool echoedWithOutput() override { return false; }
  bool inputPaused() override {
    ++looks;
    return paused;
  }
  bool paused = false;
  int looks = 0;
  std::string out;
};

struct PeriodicSave : ::testing::Test {
  platform::FakeServices f;
  StreamedInput input;
  platform::LineForm lines{input, platform::Charset::utf8};
  platform::LineConsole console{f.terminal, lines};
  platform::Services services{console, f.clock, f.random, f.speaker, f.files, f.search, f.runner};
  ChatState st{services};
  PeriodicSave() { st.profile = BotProfile{"tom", 3, "ann", 30, 0, 5}; }
  int writes(const std::string& name) { return f.files.writeCounts[name]; }
};

}  // namespace

// A pause at the prompt writes what fell due, once; the next pass does the
// save proper, which leaves nothing to wait.
TEST_F(PeriodicSave, OnStreamedInputTheSaveWaitsForAPause) {
  st.memory.sterm.add("cat", "meow");
  periodicSave(st);
  catchUpSave(st);
  saveAtPause(st);
  EXPECT_EQ(writes("botsetup"), 0);
  EXPECT_EQ(writes("sterm.s"), 0);
  input.paused = true;
  saveAtPause(st);
  EXPECT_EQ(f.files.files["botsetup"], "\"tom\",3,\"ann\",30,0,5\r\n");
  EXPECT_NE(f.files.files["sterm.s"].find("\"cat\",\"meow\""), std::string::npos);
  saveAtPause(st);  // written already: no second look, no second write
  EXPECT_EQ(input.looks, 2);
  EXPECT_EQ(writes("botsetup"), 1);
  st.profile.botName = "edited";
  catchUpSave(st);
  EXPECT_EQ(f.files.files["botsetup"], "\"edited\",3,\"ann\",30,0,5\r\n");
  EXPECT_FALSE(st.run.deferredSave);
  saveAtPause(st);  // nothing waits: the input is not even looked at
  EXPECT_EQ(input.looks, 2);
}

// Input that never pauses: the pass that finds the save a second late (as
// the manual promises) does it; until then the first time limit stands
// however many fall due.
TEST_F(PeriodicSave, InALongBurstTheSaveIsAtMostASecondLate) {
  periodicSave(st);
  f.clock.advanceMs(600);
  periodicSave(st);
  catchUpSave(st);
  EXPECT_EQ(writes("botsetup"), 0);
  f.clock.advanceMs(399);
  catchUpSave(st);
  EXPECT_EQ(writes("botsetup"), 0);
  f.clock.advanceMs(1);
  catchUpSave(st);
  EXPECT_EQ(writes("botsetup"), 1);
  EXPECT_EQ(input.looks, 0);
}

// A save that falls due while one still waits: the pause writes the profile
// of the later turn, not the one of five turns before.
TEST_F(PeriodicSave, APauseWritesTheProfileOfTheLatestTurnTheSaveFellDueAt) {
  periodicSave(st);
  st.profile.score = 7;
  periodicSave(st);
  input.paused = true;
  saveAtPause(st);
  EXPECT_EQ(f.files.files["botsetup"], "\"tom\",3,\"ann\",30,0,7\r\n");
}

// The end and the commands save every file themselves: nothing is left to
// wait for a pause.
TEST_F(PeriodicSave, ASaveOfItsOwnDropsTheWaitingOne) {
  periodicSave(st);
  saveState(st);
  EXPECT_EQ(writes("botsetup"), 1);
  EXPECT_FALSE(st.run.deferredSave);
  input.paused = true;
  saveAtPause(st);
  EXPECT_EQ(writes("botsetup"), 1);
}

// A stream of lines takes no key, so it is told no key prompt.
TEST_F(PeriodicSave, AFullTableIsToldInLinesWithoutTheKeyPrompt) {
  st.memory.learn.setCount(1000);
  saveState(st);
  lines.endLine();
  EXPECT_NE(input.out.find("You might start having errors with MERVO.\n"), std::string::npos)
      << input.out;
  EXPECT_EQ(input.out.find("Press a key"), std::string::npos) << input.out;
}

// Typed input, and the full screen, save at once as they always did.
TEST_F(Save, ElsewhereThePeriodicSaveIsAtOnce) {
  periodicSave(st);
  EXPECT_EQ(f.files.writeCounts["botsetup"], 1);
  EXPECT_FALSE(st.run.deferredSave);
}
