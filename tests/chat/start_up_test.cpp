/*
 * Start-up is run on files held in memory, with typed lines, keys and random picks queued
 * beforehand, and is judged by the screen, the loaded state and the result. An empty result from
 * startUp means the chat goes on; a ChatEnd carries the status and report it stops with. Queues
 * are used up in order, so picks must be added as start-up draws them: the name question, then any
 * recall, then the greeting. A pick too many or too few shifts all that follow.
 */
#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "chat_fixture.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct StartUp : ChatFixture {
  // Finds the first row equal to the whole text, trailing spaces aside. The answer counts from 1,
  // as rowTrimmed and cell do, which leaves 0 free to mean that no row matches.
  int rowOf(const std::string& text) {
    auto all = rows();
    auto it = std::find(all.begin(), all.end(), text);
    return it == all.end() ? 0 : static_cast<int>(it - all.begin()) + 1;
  }
};

}  // namespace

TEST_F(StartUp, WithoutAProfileItStopsWithTheMessageAndWritesNothing) {
  f.terminal.press('x');
  const std::optional<ChatEnd> end = startUp(st);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 1);
  // The report repeats the failure outside the screen: its first line names the missing file by
  // full path, its second says how to get a profile.
  EXPECT_EQ(end->report,
            (std::vector<std::string>{
                "mervo: cannot start: there is no /home/user/chat/botsetup",
                "mervo: run mervo-setup in /home/user/chat to make a profile there, or mervo -C "
                "DIR for a folder DIR that has one"}));
  EXPECT_EQ(rowTrimmed(1), "Error loading botsetup file.  Run mervo-setup.");
  EXPECT_EQ(rowTrimmed(2), "");
  EXPECT_EQ(rowTrimmed(3), "<Press a key>");
  EXPECT_TRUE(f.terminal.keys.empty());  // the key was waited for
  EXPECT_TRUE(f.files.files.empty());
}

// Each way a profile can be unusable is told with the file's path; none is
// kept aside or written, and the companion's mode file is not made.
TEST_F(StartUp, AnUnusableProfileIsToldByWhatIsWrongWithIt) {
  // lay puts the fault into the files, and why is the text expected after "mervo: cannot start: ".
  // The record cut short after "Tom",3 has a bot's name but ends before the master's, so it is
  // told as a missing master's name.
  struct Case {
    const char* name;
    std::function<void(platform::MemoryFiles&)> lay;
    const char* why;
  } cases[] = {
      {"empty", [](auto& m) { m.files["botsetup"] = ""; }, "/home/user/chat/botsetup is empty"},
      {"blank", [](auto& m) { m.files["botsetup"] = " \r\n"; },
       "/home/user/chat/botsetup is empty"},
      {"no bot", [](auto& m) { m.files["botsetup"] = "\"\",3,\"ann\",30,0,0\r\n"; },
       "/home/user/chat/botsetup holds no bot's name"},
      {"no master", [](auto& m) { m.files["botsetup"] = "\"Tom\",3,\"\",30,0,0\r\n"; },
       "/home/user/chat/botsetup holds no master's name"},
      {"cut short", [](auto& m) { m.files["botsetup"] = "\"Tom\",3"; },
       "/home/user/chat/botsetup holds no master's name"},
      {"folder", [](auto& m) { m.special = {"botsetup"}; },
       "/home/user/chat/botsetup is not a regular file"},
      {"unreadable", [](auto& m) { m.readErrors["botsetup"] = EACCES; },
       "/home/user/chat/botsetup cannot be read: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatWorld w;
    c.lay(w.f.files);
    // Copied after lay has run, so the comparison at the end covers only what startUp did. In the
    // folder and unreadable cases the map is empty and must stay so.
    const auto before = w.f.files.files;
    w.f.terminal.press('x');
    const std::optional<ChatEnd> end = startUp(w.st);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 1);
    // An assertion that stops the test, since report[0] is read next.
    ASSERT_EQ(end->report.size(), 2u);
    EXPECT_EQ(end->report[0], std::string("mervo: cannot start: ") + c.why);
    EXPECT_EQ(w.f.files.files, before);
  }
}

// Input that ends at the name question ends the chat at once, as /exit
// would, with no second question.
TEST(StartUpInLines, TheEndOfInputAtTheNameEndsTheChatAtOnce) {
  // No line is queued and signalAtEnd is false, so the very first read answers with the end of
  // input.
  PlainChatWorld w;
  w.f.files.files["botsetup"] = "\"Tom\",3,\"ann\",30,0,0\r\n";
  w.f.random.fallback = 0.5f;
  const std::optional<ChatEnd> end = startUp(w.st);
  ASSERT_TRUE(end);
  // Ending the input is an ordinary end with status 0, unlike the status 1 of an unusable profile.
  EXPECT_EQ(end->status, 0);
  EXPECT_TRUE(end->report.empty());
  // ScriptedLines counts each read made after its lines run out; asking the name a second time
  // would make this 2.
  EXPECT_EQ(w.lines.readsPastEnd, 1);
  EXPECT_TRUE(w.st.run.userName.empty());
  EXPECT_EQ(w.f.files.files.count("timedate"), 1u);  // the end's save
}

TEST_F(StartUp, SetUpShowsLoadingAndTakesTheClockBeforeTheProfileCheck) {
  f.clock.set(8, 15, 30);
  f.terminal.press('x');
  // runChat writes "Loading.." before it calls for the profile, so the error stands one row lower
  // than in the tests that call startUp directly: rows 2 and 4 instead of 1 and 3.
  EXPECT_EQ(runChat(st).status, 1);
  EXPECT_EQ(rowTrimmed(1), "Loading..");
  EXPECT_EQ(rowTrimmed(2), "Error loading botsetup file.  Run mervo-setup.");
  EXPECT_EQ(rowTrimmed(4), "<Press a key>");
  EXPECT_EQ(f.screen().cell(1, 1).fg, 10);
  EXPECT_EQ(f.screen().cell(2, 1).fg, 10);
  // The time and date are taken from the clock even though the run then fails for want of a
  // profile.
  EXPECT_EQ(st.run.lastTime, "08:15:30");
  EXPECT_EQ(st.run.lastDate, "12-23-2026");
  EXPECT_TRUE(f.terminal.keys.empty());
}

TEST_F(StartUp, WithoutTimedateTheStartTimeStands) {
  writeProfile();
  // startUp is called directly here, so the time runChat would have taken from the clock is set by
  // hand.
  st.run.lastTime = "08:15:30";
  st.run.lastDate = "12-23-2026";
  f.files.files["learn.cfg"] = "\"cats\",\"furry\",1\r\n";
  picks({pick(2, 14), pick(5, 33)});
  f.terminal.typeLine("bob");
  EXPECT_FALSE(startUp(st));
  EXPECT_EQ(st.run.lastTime, "08:15:30");
  EXPECT_EQ(st.run.lastDate, "12-23-2026");
  EXPECT_EQ(st.memory.learn.count(), 1);  // the later files are still loaded
}

TEST_F(StartUp, AnEmptyMasterNameIsNoProfileEither) {
  writeProfile("\"Tom\",3,\"\",30,0,0");
  f.terminal.press('x');
  const std::optional<ChatEnd> end = startUp(st);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 1);
}

TEST_F(StartUp, FirstRunAsksTheNameAndGreets) {
  writeProfile("\"Tom\",3,\"bob\",30,0,0");
  // Two of these picks go to the question and one to the greeting, which gives the three reseeds
  // counted at the end.
  picks({0.0f, pick(1, 14), pick(1, 33)});  // r = 0 picks the question again
  f.terminal.typeLine("Ann");
  EXPECT_FALSE(startUp(st));
  // The name is stored in lower case, while the prompt's row keeps it as typed and the bot's name
  // keeps its capital.
  EXPECT_EQ(st.run.userName, "ann");
  EXPECT_EQ(st.run.greeting, "Hey ann.");
  EXPECT_EQ(st.profile.botName, "Tom");
  EXPECT_EQ(st.memory.sterm.count(), 0);
  EXPECT_EQ(st.memory.learn.count(), 0);
  EXPECT_EQ(st.turn.reply, "");

  // The width adds up as 1 + 19 + 16 + 22 + 1 = 59, the two borders included.
  EXPECT_EQ(row(2).substr(0, 59),
            "\xB3" + std::string(19, ' ') + "Welcome to MERVO" + std::string(22, ' ') + "\xB3");
  EXPECT_EQ(row(5).substr(4, 43), "**** Type /help to get help with Mervo ****");
  // Column 5 counted from 1 is offset 4 in the row's string, the first asterisk.
  EXPECT_EQ(f.screen().cell(5, 5).fg, 4);
  EXPECT_EQ(rowTrimmed(9), "<Tom> My name is Tom, what's your name?");
  EXPECT_EQ(f.screen().cell(9, 1).fg, 15);
  EXPECT_EQ(rowTrimmed(11), "** First name: Ann");
  EXPECT_EQ(f.screen().cell(11, 1).fg, 10);
  EXPECT_EQ(f.random.reseeds, 3);  // before each question pick and the greeting
}

TEST_F(StartUp, HelpAtTheNamePromptIsRefusedAndAnEmptyNameAskedAgain) {
  writeProfile();
  // One pick for the question is enough for three prompts: neither the refusal nor the empty name
  // draws a new one.
  picks({pick(4, 14), pick(8, 33)});
  f.terminal.typeLine("/help");
  f.terminal.expire();  // the 6 second wait runs out
  f.terminal.typeLine("");
  f.terminal.typeLine("/HELP");
  EXPECT_FALSE(startUp(st));
  // The refusal compares the line as typed, before it is lowered, so "/HELP" passes and is then
  // stored as "/help".
  EXPECT_EQ(st.run.userName, "/help");                  // only /help exactly is refused
  EXPECT_EQ(rowTrimmed(9), "<Tom> What's your name?");  // the same question again
  EXPECT_EQ(rowTrimmed(11), "** First name:");
  EXPECT_EQ(rowTrimmed(12), "** First name: /HELP");
  EXPECT_EQ(st.run.greeting, "Hey.");
}

TEST_F(StartUp, HelpRefusalText) {
  writeProfile();
  // There is no pick for a greeting, because the script runs out at the second name prompt.
  picks({pick(2, 14)});
  f.terminal.typeLine("/help");
  f.terminal.keepScreens = true;
  EXPECT_THROW((void)startUp(st), platform::ScriptExhausted);  // at the name prompt again
  ASSERT_GE(f.terminal.screens.size(), 2u);
  // The last screen kept is the second name prompt, so the one before it is the wait with the
  // refusal on it. This grid counts rows from 0.
  const auto& atWait = f.terminal.screens[f.terminal.screens.size() - 2];
  EXPECT_EQ(atWait.rowText(12).substr(0, 42), "Dont type /help yet.  Type your name here.");
  EXPECT_EQ(atWait.rowText(13).substr(0, 34), "Then on the next input type /help.");
  EXPECT_EQ(atWait.at(12, 0).fg, 11);
  EXPECT_EQ(f.terminal.polls, 1);  // the 6 second wait ran out
}

TEST_F(StartUp, TheMasterGetsTheMastersGreeting) {
  writeProfile();
  // The master's greeting is drawn from 8, where other users' greetings are drawn from 33.
  picks({pick(2, 14), 0.0f, pick(5, 8)});  // r = 0 picks again
  f.terminal.typeLine("ANN");
  EXPECT_FALSE(startUp(st));
  EXPECT_EQ(st.run.greeting, "Hey..it's ann...my master...hows it going?");
}

TEST_F(StartUp, AMasterNameWithCapitalsIsRecognisedInAnyCase) {
  // The stored name has a capital, so both sides must be compared without regard to case. The
  // greeting shows the lowered name whichever way it was typed.
  for (const char* typed : {"Ann", "ann", "ANN"}) {
    ChatWorld w;
    w.writeProfile("\"Tom\",3,\"Ann\",30,0,0");
    w.picks({pick(2, 14), pick(1, 8)});
    w.f.terminal.typeLine(typed);
    EXPECT_FALSE(startUp(w.st));
    EXPECT_EQ(w.st.run.greeting, "Hi Master ann..nice seeing you again.") << typed;
  }
}

TEST_F(StartUp, AMasterStoredByChangestatsIsGreetedAsTheMasterNextTime) {
  writeProfile("\"Tom\",3,\"bob\",30,0,0");
  // The state has not been through startUp, so its profile is set to match the file before the
  // command edits it.
  st.profile = BotProfile{"Tom", 3, "bob", 30, 0, 0};
  // The answers follow the order of the questions: bot's name, bot's age, master's name, master's
  // age.
  for (const char* answer : {"Tom", "3", "Ann", "30"}) f.terminal.typeLine(answer);
  picks({pick(1, 4)});
  st.turn.inputLine = "/changestats";
  EXPECT_FALSE(carryOutCommand(st));
  // Stops the test if the save is wrong, since the second start below depends on this file. The
  // master's name keeps its capital here.
  ASSERT_EQ(f.files.files["botsetup"], "\"Tom\",3,\"Ann\",30,0,0\r\n");

  // A new state over the same services stands for the next run: what it knows of the master comes
  // from the saved file.
  ChatState next{f.services};
  picks({pick(2, 14), pick(1, 8)});
  f.terminal.typeLine("Ann");
  EXPECT_FALSE(startUp(next));
  EXPECT_EQ(next.profile.masterName, "Ann");
  EXPECT_EQ(next.run.greeting, "Hi Master ann..nice seeing you again.");
}

TEST_F(StartUp, AShortHistoryFillsOnlySlotOne) {
  writeProfile();
  // Nine pairs are one short of a recall, which ten do bring. Hence no picks for a recall line or
  // colours are queued, and the reply stays empty.
  writeHistory("ann", 9);
  picks({pick(2, 14), pick(5, 33)});
  f.terminal.typeLine("ann");
  EXPECT_FALSE(startUp(st));
  EXPECT_EQ(st.turn.reply, "");
  EXPECT_EQ(st.memory.botHistory.line(1), "b1");
  EXPECT_EQ(st.memory.userHistory.line(1), "u1");
  EXPECT_EQ(st.memory.userHistory.line(2), "");
}

namespace {

// Picks for a recall of n pairs: the recall line, a colour a pair and one per
// "<more>" line, then the ordinary greeting.
void recallPicks(ScriptedRandom& random, int n) {
  random.add({pick(2, 14), pick(1, 4)});
  // For n = 25 this makes 2 + 25 + 2 + 1 = 30 picks, and for n = 20 it makes 2 + 20 + 2 + 1 = 25.
  // A multiple of ten gets its "<more>" pick even after the last pair.
  for (int k = 1; k <= n; ++k) {
    random.add({0.0f});  // pair colour 2
    if (k % 10 == 0) random.add({0.3f});
  }
  random.add({pick(5, 33)});
}

}  // namespace

TEST_F(StartUp, RecallOf25PairsPagesByTen) {
  writeProfile();
  writeHistory("ann", 25);
  f.files.files["timedate"] = "\"23:00:00\",\"12-01-2026\"\r\n";
  recallPicks(f.random, 25);
  f.terminal.typeLine("ann");
  f.terminal.expire();    // the 2 second wait
  f.terminal.press('1');  // after pair 10
  f.terminal.press('2');  // after pair 20
  f.terminal.press('3');  // the closing wait
  EXPECT_FALSE(startUp(st));
  EXPECT_TRUE(f.terminal.keys.empty());
  // No pick left over means that exactly one colour was drawn for each pair and each "<more>"
  // line.
  EXPECT_EQ(f.random.remaining(), 0u);
  EXPECT_EQ(st.turn.reply, "Hey, I remember you.  This is our last conversation...");
  EXPECT_EQ(st.memory.userHistory.line(25), "u25");
  EXPECT_EQ(st.memory.botHistory.line(25), "b25");
  // The recalled lines stand in their slots, yet the counts stay 0: line(n) can hold text beyond
  // count().
  EXPECT_EQ(st.memory.userHistory.count(), 0);
  EXPECT_EQ(st.memory.botHistory.count(), 0);
  EXPECT_EQ(st.run.lastTime, "23:00:00");

  auto all = rows();  // the last line break scrolled the screen once more
  EXPECT_EQ(all[24], "");
  EXPECT_EQ(all[23], "<Press any key to Continue>");
  EXPECT_EQ(all[22], "");
  EXPECT_EQ(all[21], "-------------------------- <Done> -----------------------------");
  EXPECT_EQ(all[20], " 25 You Replied: u25");
  EXPECT_EQ(all[19], " 25 I Said: b25");
  // The first match has to be the line after pair 20, as the next checks show; the one after pair
  // 10 has scrolled away. Rows from rowOf count from 1, but indexes into all count from 0.
  int more = rowOf("---- <more> ----");
  ASSERT_GT(more, 0);
  EXPECT_EQ(rowTrimmed(more - 1), " 20 You Replied: u20");
  EXPECT_EQ(rowTrimmed(more + 1), " 21 I Said: b21");
  // Column 2, since column 1 is the space before the pair's number.
  EXPECT_EQ(f.screen().cell(more - 1, 2).fg, 2);
  EXPECT_EQ(f.screen().cell(more, 1).fg, 6);  // 0.3 * 16 + 1 rounds to 6
}

// A count far past the records (or past what an int holds) shows the pairs
// the file has and no more.
TEST_F(StartUp, RecallShowsNoMorePairsThanTheFileHolds) {
  writeProfile();
  // Twelve pairs bring one "<more>" line, so 2 + 12 + 1 + 1 = 16 picks and two keys are queued.
  // Showing a thirteenth pair would need a pick that is not there.
  for (const char* count : {"999999999", "3e9", "1e30"}) {
    platform::FakeServices fresh;
    ChatState state(fresh.services);
    std::string h;
    for (int i = 1; i <= 12; ++i)
      h += "\"b" + std::to_string(i) + "\",\"u" + std::to_string(i) + "\"," + count +
           ",\"09:08:07\",\"01-02-2025\"\r\n";
    // Carries over the profile written above; the services are otherwise new for each count.
    fresh.files.files = f.files.files;
    fresh.files.files["ann.h"] = h;
    recallPicks(fresh.random, 12);
    fresh.terminal.typeLine("ann");
    fresh.terminal.expire();
    fresh.terminal.press('1');  // after pair 10
    fresh.terminal.press('2');  // the closing wait
    EXPECT_FALSE(startUp(state));
    EXPECT_TRUE(fresh.terminal.keys.empty()) << count;
    EXPECT_EQ(fresh.random.remaining(), 0u) << count;
    const std::vector<std::string> all = trimmedRows(fresh.screen().grid());
    EXPECT_EQ(all[21], "-------------------------- <Done> -----------------------------") << count;
    EXPECT_EQ(all[20], " 12 You Replied: u12") << count;
  }
}

TEST_F(StartUp, RecallOf20PairsEndsWithAMoreLineBeforeDone) {
  writeProfile();
  writeHistory("ann", 20);
  recallPicks(f.random, 20);
  f.terminal.typeLine("ann");
  f.terminal.press(' ');  // ends the 2 second wait early, and then the first <more>
  // Three keys serve four stops: the space ends the wait without being used up and answers the
  // first "<more>", "1" answers the second, and "2" the closing wait.
  f.terminal.press('1');
  f.terminal.press('2');
  EXPECT_FALSE(startUp(st));
  EXPECT_TRUE(f.terminal.keys.empty());
  auto all = rows();
  EXPECT_EQ(all[21], "-------------------------- <Done> -----------------------------");
  EXPECT_EQ(all[20], "---- <more> ----");
  EXPECT_EQ(all[19], " 20 You Replied: u20");
}

TEST_F(StartUp, TheRecallShowsTheHistoryFilesTimeNotTimedate) {
  writeProfile();
  // Ten pairs are enough for a recall. The two files hold different times, so the first row tells
  // which of them was used.
  writeHistory("ann", 10, "07:06:05", "03-04-2025");
  f.files.files["timedate"] = "\"23:00:00\",\"12-01-2026\"\r\n";
  picks({pick(2, 14), 0.0f, pick(3, 4)});  // r = 0 picks the recall line again
  f.terminal.typeLine("ann");
  f.terminal.press(' ');
  EXPECT_THROW((void)startUp(st), platform::ScriptExhausted);  // at the first pick of a colour
  EXPECT_EQ(rowTrimmed(1), "Time was: 07:06:05  Date was: 03-04-2025");
  // 82 characters: the last word goes onto row 3 whole.
  EXPECT_EQ(rowTrimmed(2),
            "<Tom> Hey, I remember our last conversation, maybe this will refresh your");
  EXPECT_EQ(rowTrimmed(3), "memory..");
  EXPECT_EQ(f.screen().cell(1, 1).fg, 14);
  EXPECT_EQ(f.screen().cell(2, 1).fg, 3);
}

TEST_F(StartUp, LoadsTheTablesAndTheLastRun) {
  writeProfile();
  f.files.files["timedate"] = "\"23:00:00\",\"12-01-2026\"\r\n";
  f.files.files["sterm.s"] = "\"a\",\"b\",1,1,\"yes\"\r\n";
  f.files.files["learn.cfg"] = "\"cats\",\"furry\",1\r\n";
  picks({pick(2, 14), pick(5, 33)});
  // "bob" is neither the master nor a user with a history file, so the question and an ordinary
  // greeting are the only picks needed.
  f.terminal.typeLine("bob");
  EXPECT_FALSE(startUp(st));
  // The time saved by the last run replaces whatever the state held, in contrast to a start
  // without timedate.
  EXPECT_EQ(st.run.lastTime, "23:00:00");
  EXPECT_EQ(st.run.lastDate, "12-01-2026");
  EXPECT_EQ(st.memory.sterm.count(), 1);
  EXPECT_EQ(st.memory.learn.subject(1), "cats");
}
