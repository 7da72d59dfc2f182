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
  f.console.print("<You> ");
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

// Each wait for a key, and whether it took the key.
struct KeyWait {
  const char* name;
  std::function<bool(Console&)> wait;
};

const KeyWait kWaits[] = {
    {"waitForKey", [](Console& c) { return c.waitForKey() == 'x'; }},
    {"waitKeyFor", [](Console& c) { return c.waitKeyFor(2); }},
};

TEST(ConsoleDrawing, KeyWaitsTakeAnArrivedKeyWithoutDrawingAndDrawBeforeWaiting) {
  for (const KeyWait& w : kWaits) {
    FakeServices pasted;
    pasted.terminal.paste("x");
    EXPECT_TRUE(w.wait(pasted.console)) << w.name;
    EXPECT_EQ(pasted.terminal.presents, 0) << w.name;
    EXPECT_EQ(pasted.clock.monotonicMs(), 0) << w.name;

    FakeServices typed;
    typed.terminal.press('x');
    EXPECT_TRUE(w.wait(typed.console)) << w.name;
    EXPECT_EQ(typed.terminal.presents, 1) << w.name;
    EXPECT_TRUE(typed.terminal.keys.empty()) << w.name;
  }
}

TEST(ConsoleDrawing, APollDrawsAndLeavesTheKeyForTheNextRead) {
  FakeServices none;
  EXPECT_FALSE(none.console.pollKey());
  EXPECT_EQ(none.terminal.presents, 1);

  FakeServices typed;
  typed.terminal.typeLine("ab");
  EXPECT_TRUE(typed.console.pollKey());
  EXPECT_TRUE(typed.console.pollKey());
  EXPECT_EQ(typed.console.readLine(), "ab");
}

}  // namespace
}  // namespace mervo::platform
