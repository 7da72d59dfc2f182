#include "chat_fixture.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

// Every typed line "<kNN>" is answered by a short-term pair "rNN", which takes
// no pick; the only picks are start-up's and those of the re-calls.
struct TurnScript : ChatWorld {
  TurnScript() {
    writeProfile();
    f.files.files["sterm.s"] = keyedSterm();
    addStartPicks(f.random);
    f.terminal.typeLine("bob");
  }
  static std::string key(int i) {
    return "<k" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ">";
  }
  static std::string keyedSterm() {
    std::string sterm;
    for (int i = 1; i <= 20; ++i)
      sterm += "\"" + key(i) + "\",\"r" + std::to_string(i) + "\",21,21,\"yes\"\r\n";
    sterm += "\"<e>\",\"\",21,21,\"yes\"\r\n";  // answers with the empty text
    return sterm;
  }
  // start-up: question, greeting "Hello."; first pass: a default remark.
  static void addStartPicks(ScriptedRandom& random) {
    random.add({pick(2, 14), pick(5, 33), 0.0f, pick(1, 30)});
  }
  // A typed line, answered before the next one is typed: the poll after the
  // engine finds no key waiting.
  void say(const std::string& line) {
    f.terminal.typeLine(line);
    f.terminal.expire();
  }
  void typeKeys(int from, int to) {
    for (int i = from; i <= to; ++i) say(key(i));
  }
  // Runs until the prompt waits for a line the script does not hold.
  void run() {
    try {
      (void)runChat(st);
      ADD_FAILURE() << "the chat ended";
    } catch (const platform::ScriptExhausted& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("key"), std::string::npos) << what;  // stopped at the prompt
    }
  }
};

struct TurnLoop : ::testing::Test, TurnScript {};

}  // namespace

TEST_F(TurnLoop, TheFirstScreenShowsTheGreetingWhileBotHistoryKeepsTheReply) {
  run();
  EXPECT_EQ(rowTrimmed(7), "<tom> Hello.");  // the engine ran once before this screen
  EXPECT_EQ(f.screen().cell(7, 1).fg, 14);
  EXPECT_TRUE(st.run.greetingShown);
  EXPECT_EQ(st.memory.botHistory.count(), 1);
  EXPECT_EQ(st.memory.botHistory.line(1), "Oh..I see...");
  EXPECT_EQ(st.turn.previousReply, "Oh..I see...");
  EXPECT_EQ(rowTrimmed(9), "<You>");
  EXPECT_EQ(f.screen().cell(9, 1).fg, 10);
  EXPECT_EQ(f.screen().cursorRow(), 9);
  EXPECT_EQ(f.screen().cursorCol(), 7);
}

TEST_F(TurnLoop, TheBannerAndTheCounters) {
  run();
  const std::string h(42, '\xC4');
  EXPECT_EQ(rowTrimmed(1),
            "\xDA" + std::string(14, '\xC4') + "\xC2\xC4" + h + "\xBF Type /help to");
  EXPECT_EQ(row(2).substr(0, 15), "\xB3 MERVO *bot*  ");
  EXPECT_EQ(row(2).substr(15, 60), "\xB3\xDA" + h + "\xD9 get a list of ");
  EXPECT_EQ(row(3).substr(0, 17), "\xB3 v. 1.0       \xB3\xB3");
  EXPECT_EQ(row(3).substr(61, 17), "commands and help");
  EXPECT_EQ(row(3).substr(17, 27), "Sterm: 21      Learned:  0 ");
  EXPECT_EQ(row(4).substr(15, 49), "\xB3\xC0" + h + "\xBF for");
  EXPECT_EQ(rowTrimmed(5), "\xC0" + std::string(14, '\xC4') + "\xC1\xC4" + h + "\xD9");
  EXPECT_EQ(f.screen().cell(1, 1).fg, 3);
  EXPECT_EQ(f.screen().cell(3, 18).fg, 9);  // the counters: foreground + 6
  EXPECT_EQ(f.screen().cell(3, 2).fg, 3);
}

TEST_F(TurnLoop, EachLineIsAnsweredAndBothHistoriesGrowInPairs) {
  typeKeys(1, 3);
  run();
  EXPECT_EQ(rowTrimmed(7), "<tom> r3");  // the engine lower-cases the bot's name
  EXPECT_EQ(st.memory.userHistory.count(), 3);
  EXPECT_EQ(st.memory.userHistory.line(3), "<k03>");
  EXPECT_EQ(st.memory.botHistory.count(), 4);
  EXPECT_EQ(st.memory.botHistory.line(2), "r1");
  EXPECT_EQ(st.memory.botHistory.line(4), "r3");
}

TEST_F(TurnLoop, ARepeatedReplyIsReplacedByAFreshOne) {
  typeKeys(1, 1);
  typeKeys(1, 1);
  picks({0.0f, pick(3, 30)});  // the re-call with the empty line: a default remark
  run();
  EXPECT_EQ(rowTrimmed(7), "<tom> Thats cool..");
  EXPECT_EQ(st.memory.botHistory.line(3), "Thats cool..");
}

TEST_F(TurnLoop, AnEmptyReplyGetsOneMoreTryWithTheSameLineThenStands) {
  say("<e>");
  run();
  EXPECT_EQ(rowTrimmed(7), "<tom>");
  EXPECT_EQ(st.memory.botHistory.line(2), "");
  EXPECT_EQ(st.turn.previousReply, "");
}

TEST_F(TurnLoop, TheStateIsSavedAfterTheFourthLineAndEveryFifthAfter) {
  struct Case {
    int lines;
    bool savedLowerCase;
  } cases[] = {{3, false}, {4, true}, {8, true}, {9, true}};
  for (const auto& c : cases) {
    TurnScript t;
    t.typeKeys(1, c.lines);
    t.run();
    const std::string& botsetup = t.f.files.files["botsetup"];
    EXPECT_EQ(botsetup.rfind("\"tom\"", 0) == 0, c.savedLowerCase) << c.lines;
    EXPECT_EQ(t.st.run.turnsSinceSave, (c.lines + 1) % 5) << c.lines;
  }
}

// No save holds up a reply: the terminal shows the fourth line's reply
// before the save that fell due with it writes a file, and the save is done
// when the prompt waits for the next line. A save that fails is told on
// that same screen.
TEST_F(TurnLoop, TheReplyIsOnTheTerminalBeforeTheSaveWritesAFile) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "a save that fails" : "a save");
    TurnScript t;
    if (fails) t.f.files.readOnly = {"botsetup"};
    t.typeKeys(1, 4);
    std::vector<std::string> shown;
    t.f.files.beforeWrite = [&](const std::string& name) {
      if (name == "botsetup") shown.push_back(trimmedRows(*t.f.terminal.lastGrid)[6]);
    };
    t.run();
    EXPECT_EQ(shown, std::vector<std::string>{"<tom> r4"});
    EXPECT_EQ(t.f.files.files["botsetup"].rfind("\"tom\"", 0) == 0, !fails);
    EXPECT_EQ(t.rowTrimmed(7), "<tom> r4");
    EXPECT_EQ(t.rowTrimmed(9), "<You>");
    EXPECT_EQ(t.rowTrimmed(10), "");  // no status line is left behind
    EXPECT_EQ(t.rowTrimmed(25), fails ? "Could not save botsetup: Permission denied" : "");
  }
}

// Lines typed at a terminal in plain mode: the reply has been sent when the
// save writes.
TEST(TurnLoopInLines, TheReplyIsSentBeforeTheSaveWritesAFile) {
  PlainChatWorld w;
  w.lines.typed = true;
  w.f.files.files["botsetup"] = "\"Tom\",3,\"ann\",30,0,0\r\n";
  w.f.files.files["sterm.s"] = TurnScript::keyedSterm();
  TurnScript::addStartPicks(w.f.random);
  w.f.random.fallback = 0.5f;  // the farewell at the end of the input
  w.lines.lines = {"bob"};
  for (int i = 1; i <= 4; ++i) w.lines.lines.push_back(TurnScript::key(i));
  std::vector<std::string> sent;
  w.f.files.beforeWrite = [&](const std::string& name) {
    if (name == "botsetup") sent.push_back(w.lines.sent);
  };
  EXPECT_EQ(runChat(w.st).status, 0);  // at the end of the input
  ASSERT_FALSE(sent.empty());
  EXPECT_NE(sent[0].find("<tom> r4\n"), std::string::npos) << sent[0];
}

// A full table's warning waits for a key ahead of the reply, as it always
// has.
TEST_F(TurnLoop, AFullTableIsWarnedOfBeforeTheReply) {
  TurnScript t;
  std::string sterm;
  for (int i = 1; i <= StermTable::capacity; ++i)
    sterm += "\"" + key(i) + "\",\"r" + std::to_string(i) + "\",1000,1000,\"yes\"\r\n";
  t.f.files.files["sterm.s"] = sterm;
  t.typeKeys(1, 4);
  t.f.terminal.press(' ');  // the key the warning waits for
  t.f.terminal.keepScreens = true;
  t.run();
  const auto& screens = t.f.terminal.screens;
  const auto warned = std::find_if(screens.begin(), screens.end(), [](const platform::CellGrid& g) {
    return trimmedRows(g)[0] == "The /sterm array if full (1000 entries).";
  });
  ASSERT_NE(warned, screens.end());
  EXPECT_EQ(trimmedRows(*(warned - 1))[6], "<tom> r3");
  EXPECT_EQ(t.rowTrimmed(7), "<tom> r4");
}

TEST_F(TurnLoop, AnEmptyLineShowsThePromptAgainOneRowLower) {
  say("");
  say("");
  run();
  EXPECT_EQ(rowTrimmed(9), "<You>");
  EXPECT_EQ(rowTrimmed(10), "<You>");
  EXPECT_EQ(rowTrimmed(11), "<You>");
  EXPECT_EQ(st.memory.userHistory.count(), 0);
}

TEST_F(TurnLoop, AKeyTypedAheadReseedsAndStaysForThePrompt) {
  f.terminal.typeLine(key(1));
  f.terminal.press('x');  // typed ahead while the engine works
  say(key(2));
  say(key(3));
  run();
  EXPECT_EQ(st.memory.userHistory.line(2), "x<k02>");
  EXPECT_EQ(rowTrimmed(7), "<tom> r3");

  // The turn after the key re-seeds once more than a turn without one.
  auto reseedsOf = [](bool typedAhead) {
    TurnScript t;
    t.f.terminal.typeLine(key(1));
    if (typedAhead) {
      t.f.terminal.press('x');
      t.say(key(2));
    } else {
      t.f.terminal.expire();
      t.say("x" + key(2));
    }
    t.run();
    return t.f.random.reseeds;
  };
  EXPECT_EQ(reseedsOf(true), reseedsOf(false) + 1);
}

// The age reply waits 3 seconds or until a key: the first key of the line
// typed next ends the wait and is still that line's first key.
TEST_F(TurnLoop, TheKeyThatEndsTheAgeWaitStartsTheNextLine) {
  f.terminal.typeLine("your age?");
  picks({pick(1, 6)});
  f.terminal.typeLine(key(1));
  f.terminal.expire();
  run();
  EXPECT_EQ(f.clock.monotonicMs(), 0);
  ASSERT_EQ(st.memory.userHistory.count(), 2);
  EXPECT_EQ(st.memory.userHistory.line(2), key(1));
  EXPECT_EQ(rowTrimmed(7), "<tom> r1");
}

TEST_F(TurnLoop, UpAndDownWalkThroughTheLinesTypedAtThePrompt) {
  say(key(1));
  say(key(2));
  for (int k : {platform::kUp, platform::kUp, platform::kUp, platform::kDown, platform::kUp})
    f.terminal.press(k);
  say("");  // Enter on the recalled line
  run();
  EXPECT_EQ(st.memory.userHistory.count(), 3);
  EXPECT_EQ(st.memory.userHistory.line(3), "<k01>");  // the name typed at start is not among them
  EXPECT_EQ(rowTrimmed(7), "<tom> r1");
}

TEST_F(TurnLoop, TheCaptureRingFoldsBackFrom25To15) {
  st.profile = BotProfile{"tom", 1, "ann", 2, 0, 0};
  st.run.greetingShown = true;
  st.turn.reply = "shown";
  st.memory.captures.setCount(25);
  EXPECT_THROW(runTurns(st), platform::ScriptExhausted);
  EXPECT_EQ(st.memory.captures.count(), 15);
}

TEST_F(TurnLoop, ColourModePicksBothColoursEveryTurn) {
  st.profile = BotProfile{"tom", 1, "ann", 2, 0, 0};
  st.run.greetingShown = true;
  st.turn.reply = "shown";
  st.display.colourMode = ColourMode::on;
  f.random = platform::ScriptedRandom({0.5f, 0.1f});  // 11 on 3
  EXPECT_THROW(runTurns(st), platform::ScriptExhausted);
  EXPECT_EQ(st.display.foreground, 11);
  EXPECT_EQ(st.display.background, 3);
  EXPECT_EQ(f.screen().cell(1, 1).fg, 11);
  EXPECT_EQ(f.screen().cell(1, 1).bg, 3);
  EXPECT_EQ(f.screen().cell(3, 18).fg, 17);  // 11 + 6, blinking blue
  EXPECT_EQ(f.screen().cell(7, 1).fg, 14);
}

TEST_F(TurnLoop, AFailedWriteIsToldOnceOnTheStatusRow) {
  f.files.readOnly = {"kavi.cfg"};  // start-up writes the mode word
  TurnScript next;
  next.f.files.readOnly = {"kavi.cfg"};
  next.say(key(1));
  run();
  EXPECT_EQ(rowTrimmed(25), "Could not save kavi.cfg: Permission denied");
  EXPECT_EQ(f.screen().cell(25, 1).fg, 12);
  EXPECT_EQ(rowTrimmed(9), "<You>");  // the prompt stays where it was
  next.run();
  EXPECT_EQ(next.rowTrimmed(25), "");
}

TEST_F(TurnLoop, AStermWithoutATriggerIsRefusedOnTheBotsLine) {
  f.terminal.typeLine("/sterm");
  f.terminal.typeLine("");
  f.terminal.expire();
  run();
  EXPECT_EQ(rowTrimmed(7), "<tom> Hrm..I need a word to hold onto.");
  EXPECT_EQ(st.memory.sterm.count(), 21);
  EXPECT_EQ(st.memory.botHistory.line(2), "Hrm..I need a word to hold onto.");
}

// On streamed input the fifth pass's save waits for a pause, which is looked
// for only where the turn loop waits for the next line, never within a
// command's reads. A pause writes the files, and the next pass saves in
// full; without one nothing is written before the end.
TEST(TurnLoopInLines, TheWaitingSaveIsWrittenAtThePromptWhenTheInputPauses) {
  for (bool pauses : {false, true}) {
    SCOPED_TRACE(pauses);
    PlainChatWorld w;
    w.f.files.files["botsetup"] = "\"Tom\",3,\"ann\",30,0,0\r\n";
    std::string sterm;
    for (int i = 1; i <= 6; ++i)
      sterm += "\"<k" + std::to_string(i) + ">\",\"r" + std::to_string(i) + "\",6,6,\"yes\"\r\n";
    w.f.files.files["sterm.s"] = sterm;
    w.f.random.add({pick(2, 14), pick(5, 33), 0.0f, pick(1, 30)});
    w.f.random.fallback = 0.5f;
    w.lines.lines = {"bob",    "<k1>", "<k2>", "<k3>", "<k4>",
                     "/sterm", "ping", "pong", "<k5>", "<k6>"};
    w.lines.pauses = pauses;
    EXPECT_EQ(runChat(w.st).status, 0);  // at the end of the input
    ASSERT_FALSE(w.lines.looksAfter.empty());
    EXPECT_EQ(w.lines.looksAfter.front(), "<k4>");  // the prompt of the fifth pass
    for (const std::string& after : w.lines.looksAfter)
      EXPECT_TRUE(after != "/sterm" && after != "ping") << after;
    // The end finds the profile as the save after the pause left it.
    EXPECT_EQ(w.f.files.writeCounts["botsetup"], pauses ? 2 : 1);
  }
}

// A paste longer than the line is told on the next turn screen, above the
// failures' row, and on that screen only.
TEST_F(TurnLoop, ALineCutToItsLengthIsToldOnTheNextScreen) {
  const std::string pasted = key(1) + std::string(300, 'p');
  say(pasted);
  run();
  EXPECT_EQ(st.memory.userHistory.line(1), pasted.substr(0, 255));
  EXPECT_EQ(rowTrimmed(7), "<tom> r1");
  EXPECT_EQ(rowTrimmed(24), "The line was longer than 255 characters: the rest was left out.");
  EXPECT_EQ(f.screen().cell(24, 1).fg, 12);
  EXPECT_EQ(rowTrimmed(9), "<You>");
  TurnScript next;
  next.say(pasted);
  next.say(key(2));
  next.run();
  EXPECT_EQ(next.rowTrimmed(7), "<tom> r2");
  EXPECT_EQ(next.rowTrimmed(24), "");
}
