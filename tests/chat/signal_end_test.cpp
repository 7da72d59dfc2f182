// The end after a signal: what the normal end saves, without its screens.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "chat_fixture.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct SignalEnd : ChatFixture {
  SignalEnd() {
    writeProfile();
    // Picks that vary, so that the turn loop's re-calls find fresh replies.
    unsigned x = 12345;
    for (int i = 0; i < 20000; ++i) {
      x = x * 1103515245u + 12345u;
      f.random.values.push_back(static_cast<float>((x >> 8) % 1000) / 1000.0f);
    }
    f.clock.set(21, 30, 15);
  }
  // A typed line, answered before the next is typed.
  void say(const std::string& line) {
    f.terminal.typeLine(line);
    f.terminal.expire();
  }
  void teachPair() {
    f.terminal.typeLine("/sterm");
    f.terminal.typeLine("ping");
    say("pong");
  }
  // Answers the lines of the end's report.
  std::vector<std::string> runUntilSignal() {
    f.terminal.interrupt();
    const ChatEnd end = chatMain(f.services);
    EXPECT_TRUE(end.bySignal);
    return end.report;
  }
  bool screenShows(const std::string& text) {
    auto all = rows();
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& r) { return r.find(text) != std::string::npos; });
  }
  int records(const std::string& name) {
    const std::string& data = f.files.files[name];
    return static_cast<int>(std::count(data.begin(), data.end(), '\n'));
  }
};

}  // namespace

TEST_F(SignalEnd, ALongConversationIsSavedAsAtTheNormalEnd) {
  say("sam");
  teachPair();
  for (int i = 2; i <= 15; ++i) say("line " + std::to_string(i));
  EXPECT_TRUE(runUntilSignal().empty());
  EXPECT_EQ(f.files.files["sterm.s"], "\"ping\",\"pong\",1,1,\"yes\"\r\n");
  EXPECT_EQ(f.files.files["timedate"], "\"21:30:15\",\"12-23-2026\"\r\n");
  EXPECT_EQ(records("sam.h"), 15);
  EXPECT_NE(f.files.files["sam.h"].find("\"line 15\",15,\"21:30:15\""), std::string::npos);
  EXPECT_FALSE(screenShows("Unloading Mervo..."));
}

TEST_F(SignalEnd, AShortConversationRemovesTheHistoryAsAtTheNormalEnd) {
  f.files.files["sam.h"] = "old";
  say("sam");
  say("hello");
  (void)runUntilSignal();
  EXPECT_EQ(f.files.files.count("sam.h"), 0u);
  EXPECT_EQ(f.files.files.count("timedate"), 1u);
}

TEST_F(SignalEnd, BeforeANameOnlyTheProfileAndTheTimeAreWritten) {
  f.files.files["_.h"] = "someone's";
  (void)runUntilSignal();  // at the name prompt
  EXPECT_EQ(f.files.files["_.h"], "someone's");
  EXPECT_EQ(f.files.files["botsetup"], "\"Tom\",3,\"ann\",30,0,0\r\n");
  EXPECT_EQ(f.files.files.count("timedate"), 1u);
}

TEST_F(SignalEnd, BeforeTheProfileIsLoadedNothingIsWritten) {
  f.files.files.erase("botsetup");
  (void)runUntilSignal();  // at the key wait of the profile error
  EXPECT_EQ(f.files.files.count("botsetup"), 0u);
  EXPECT_EQ(f.files.files.count("timedate"), 0u);
}

TEST_F(SignalEnd, FilesThatCouldNotBeSavedAreReported) {
  f.files.readOnly = {"sterm.s"};
  say("sam");
  teachPair();
  EXPECT_EQ(runUntilSignal(),
            (std::vector<std::string>{"Could not save sterm.s: Permission denied"}));
}

TEST_F(SignalEnd, ASignalDuringTheNormalEndDoesNotSaveAgain) {
  say("sam");
  f.terminal.typeLine("/exit");
  // The farewell's wait is where the signal comes.
  (void)runUntilSignal();
  EXPECT_TRUE(screenShows("Unloading Mervo..."));
  EXPECT_EQ(f.files.writeCounts["timedate"], 1);
}

// Files that run out of memory on a read, as a runaway file once made them.
struct ExhaustedFiles : platform::MemoryFiles {
  std::string failing;
  platform::FileContents readUpTo(const std::string& name, std::size_t limit) override {
    if (name == failing) throw std::bad_alloc();
    return MemoryFiles::readUpTo(name, limit);
  }
};

// The exception leaves chatMain as an end with status 1 and its report, for
// main to end on after the terminal is given back; the session loaded so
// far is saved first.
TEST_F(SignalEnd, AnErrorTheChatCannotGoOnFromSavesFirst) {
  ExhaustedFiles files;
  files.files = f.files.files;
  files.files["learn.cfg"] = "\"cat\",\"a pet\",1\r\n";
  files.failing = "sam.h";
  files.readOnly = {"timedate"};
  platform::Services services{f.console, f.clock, f.random, f.speaker, files, f.search, f.runner};
  say("sam");
  const ChatEnd end = chatMain(services);
  EXPECT_EQ(end.status, 1);
  EXPECT_FALSE(end.bySignal);
  EXPECT_EQ(end.report, (std::vector<std::string>{"mervo: std::bad_alloc",
                                                  "Could not save timedate: Permission denied"}));
  EXPECT_EQ(files.files["learn.cfg"], "\"cat\",\"a pet\",1\r\n");
  EXPECT_EQ(files.writeCounts["learn.cfg"], 1);
  EXPECT_EQ(files.writeCounts["botsetup"], 1);
}
