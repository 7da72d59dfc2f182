#include <gtest/gtest.h>

#include "platform/fakes/fakes.h"

using namespace mervo::platform;

TEST(Screen, WrapsAtColumn80AndScrollsAtRow25) {
  Screen s;
  s.locate(25, 79);
  s.print("ab");
  EXPECT_EQ(s.cursorRow(), 25);  // the last cell leaves a pending wrap, no scroll yet
  EXPECT_EQ(s.cell(25, 80).ch, 'b');
  s.print("c");  // wraps: the grid scrolls up one row
  EXPECT_EQ(s.cell(24, 80).ch, 'b');
  EXPECT_EQ(s.cell(25, 1).ch, 'c');
}

TEST(Screen, FullRowThenLineBreakGivesNoBlankRow) {
  Screen s;
  s.printLine(std::string(80, 'x'));
  s.print("y");
  EXPECT_EQ(s.cell(2, 1).ch, 'y');
}

TEST(Screen, LineBreakOnLastRowScrolls) {
  Screen s;
  s.locate(1, 1);
  s.print("top");
  s.locate(25, 1);
  s.printLine("bottom");
  EXPECT_EQ(s.rowText(24).substr(0, 6), "bottom");
  EXPECT_EQ(s.rowText(25), std::string(80, ' '));
  EXPECT_NE(s.rowText(1).substr(0, 3), "top");
}

TEST(Screen, ColoursStickToCells) {
  Screen s;
  s.setColours(14, 1);
  s.print("a");
  s.setForeground(20);
  s.print("b");
  EXPECT_EQ(s.cell(1, 1).fg, 14);
  EXPECT_EQ(s.cell(1, 1).bg, 1);
  EXPECT_EQ(s.cell(1, 2).fg, 20);
  EXPECT_EQ(s.cell(1, 2).bg, 1);  // setting the foreground keeps the background
}

TEST(Console, ReadLineEchoesAndHandlesBackspace) {
  FakeServices f;
  f.terminal.type("helo");
  f.terminal.press(kBackspace);
  f.terminal.typeLine("lo");
  f.console.print(Role::speech, "<You> ");
  EXPECT_EQ(f.console.readLine(), "hello");
  EXPECT_EQ(f.screen().rowText(1).substr(0, 12), "<You> hello ");
  EXPECT_EQ(f.screen().cursorRow(), 2);
}

TEST(Console, ReadLineStopsAt255Bytes) {
  FakeServices f;
  f.terminal.typeLine(std::string(300, 'a'));
  EXPECT_EQ(f.console.readLine().size(), 255u);
}

TEST(Console, TimedWaitAdvancesTheFakeClockWhenNoKeyComes) {
  FakeServices f;
  auto before = f.clock.monotonicMs();
  EXPECT_FALSE(f.console.peekKey(2000));
  EXPECT_EQ(f.clock.monotonicMs() - before, 2000);
  f.terminal.press('x');
  EXPECT_TRUE(f.console.peekKey(2000));
  EXPECT_EQ(f.clock.monotonicMs() - before, 2000);
  EXPECT_EQ(f.console.takeKey(), 'x');
  EXPECT_THROW(f.console.takeKey(), ScriptExhausted);
}

// A screen that polls until a key comes (the clock of /time) would poll for
// ever: with nothing scripted the run ends within a few polls instead.
TEST(Console, PollingForAKeyThatIsNotScriptedEndsSoon) {
  FakeServices f;
  int polls = 0;
  EXPECT_THROW(while (!f.console.peekKey(200))++ polls, ScriptExhausted);
  EXPECT_LE(polls, 100);
  // A key, even one scripted late, starts the count again.
  polls = 0;
  f.terminal.press('x');
  EXPECT_TRUE(f.console.peekKey(200));
  EXPECT_EQ(f.console.takeKey(), 'x');
  EXPECT_THROW(while (!f.console.peekKey(200))++ polls, ScriptExhausted);
  EXPECT_EQ(polls, 100);
}
