// When the console draws: before each wait for a typed key, never for keys
// that have already arrived together.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/fakes/fakes.h"

namespace mervo::platform {
namespace {

std::string pasteText(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

TEST(ConsoleDrawing, APastedLineIsReadWithoutDrawingAndCutAtTheLimit) {
  FakeServices f;
  const std::string text = pasteText(100 * 1024);
  f.terminal.paste(text + "\r");
  f.terminal.typeLine("next");
  f.console.print(Role::speech, "<You> ");
  EXPECT_EQ(f.console.readLine(), text.substr(0, 255));
  EXPECT_EQ(f.terminal.presents, 0);
  EXPECT_EQ(f.screen().rowText(4).substr(0, 21), text.substr(234, 21));
  EXPECT_EQ(f.console.readLine(), "next");  // nothing of the paste is left over
}

TEST(ConsoleDrawing, APasteIsDrawnOnceWhenItsKeysRunOut) {
  FakeServices f;
  f.terminal.keepScreens = true;
  f.terminal.paste("abc");
  f.terminal.press(kBackspace);
  f.terminal.press(kEnter);
  EXPECT_EQ(f.console.readLine(), "ab");
  ASSERT_EQ(f.terminal.screens.size(), 2u);  // one wait per typed key
  EXPECT_EQ(f.terminal.screens[0].rowText(0).substr(0, 4), "abc ");
  EXPECT_EQ(f.terminal.screens[1].rowText(0).substr(0, 4), "ab  ");
}

TEST(ConsoleDrawing, EveryTypedKeyIsReadOnAFreshDrawing) {
  FakeServices f;
  f.terminal.typeLine("hi");
  EXPECT_EQ(f.console.readLine(), "hi");
  EXPECT_EQ(f.terminal.presents, 3);
}

TEST(ConsoleDrawing, AKeyWaitTakesAnArrivedKeyWithoutDrawingAndDrawsBeforeWaiting) {
  FakeServices pasted;
  pasted.terminal.paste("x");
  EXPECT_EQ(pasted.console.takeKey(), 'x');
  EXPECT_EQ(pasted.terminal.presents, 0);
  EXPECT_EQ(pasted.clock.monotonicMs(), 0);

  FakeServices typed;
  typed.terminal.press('x');
  EXPECT_EQ(typed.console.takeKey(), 'x');
  EXPECT_EQ(typed.terminal.presents, 1);
  EXPECT_TRUE(typed.terminal.keys.empty());
}

TEST(ConsoleDrawing, ATimedTakeTakesTheKeyThatComesOrAnswersNoKeyWhenTheTimeRunsOut) {
  FakeServices f;
  f.terminal.expire();
  f.terminal.press('x');
  EXPECT_EQ(f.console.takeKey(500), kNoKey);
  EXPECT_EQ(f.clock.monotonicMs(), 500);
  EXPECT_EQ(f.terminal.presents, 1);
  EXPECT_EQ(f.console.takeKey(500), 'x');
  EXPECT_EQ(f.terminal.presents, 2);
  // A take of no time only looks: nothing is drawn and nothing waits.
  EXPECT_EQ(f.console.takeKey(0), kNoKey);
  EXPECT_EQ(f.terminal.presents, 2);
  EXPECT_EQ(f.clock.monotonicMs(), 500);
}

// The key that ends a timed wait early, arrived before it or during it, is
// the first key of the next read.
TEST(ConsoleDrawing, ATimedWaitEndsAtAKeyAndLeavesItForTheNextRead) {
  for (bool pasted : {true, false}) {
    FakeServices f;
    if (pasted)
      f.terminal.paste("x\r");
    else
      f.terminal.typeLine("x");
    EXPECT_TRUE(f.console.peekKey(2000)) << pasted;
    EXPECT_EQ(f.clock.monotonicMs(), 0) << pasted;
    EXPECT_EQ(f.terminal.presents, 1) << pasted;
    EXPECT_EQ(f.console.readLine(), "x") << pasted;
  }
}

TEST(ConsoleDrawing, APollDrawsAndLeavesTheKeyForTheNextRead) {
  FakeServices none;
  EXPECT_FALSE(none.console.peekKey(0));
  EXPECT_EQ(none.terminal.presents, 1);

  FakeServices typed;
  typed.terminal.typeLine("ab");
  EXPECT_TRUE(typed.console.peekKey(0));
  EXPECT_TRUE(typed.console.peekKey(0));
  EXPECT_EQ(typed.console.readLine(), "ab");
}

}  // namespace
}  // namespace mervo::platform
