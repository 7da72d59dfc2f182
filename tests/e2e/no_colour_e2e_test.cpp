// NO_COLOR: every screen in the terminal's own colours, the layout kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "tests/e2e/chat_session.h"
#include "tests/e2e/harness.h"

using namespace mervo::e2e;

namespace {

// The first select-graphic-rendition sequence that sets a colour, or "".
std::string firstColourSequence(const std::string& output) {
  // Group 1 holds the parameters between "ESC [" and "m"; sequences with any other final byte,
  // such as cursor moves, do not match.
  static const std::regex sgr("\x1b\\[([0-9;:]*)m");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), sgr);
       it != std::sregex_iterator(); ++it) {
    const std::string params = (*it)[1];
    std::size_t start = 0;
    while (start <= params.size()) {
      std::size_t end = params.find_first_of(";:", start);
      if (end == std::string::npos) end = params.size();
      // An empty parameter counts as 0, the reset. In "0;33" the first round gives 0 and the
      // second 33, so the sequence is reported.
      const int n = end > start ? std::atoi(params.substr(start, end - start).c_str()) : 0;
      // The range includes 39 and 49, so even a switch back to the default colours counts. The
      // escape byte is dropped so that a failure message prints readably.
      if ((n >= 30 && n <= 49) || (n >= 90 && n <= 107)) return it->str().substr(1);
      start = end + 1;
    }
  }
  return "";
}

SessionOptions withoutColour() {
  SessionOptions options;
  options.beforeExec = [] { ::setenv("NO_COLOR", "1", 1); };
  return options;
}

}  // namespace

TEST(NoColour, TheChatAndItsCompanionSendNoColourAndHideWhatIsMeantUnseen) {
  TempFolder dir;
  dir.write("botsetup", record("Tom", 3, "ann", 30, 0, 0));
  PtySession s(MERVO_BIN, dir.path(), withoutColour());
  ASSERT_TRUE(startAs(s, "Bob"));
  ASSERT_TRUE(say(s, "/coloron"));
  ASSERT_TRUE(say(s, "hello there"));
  ASSERT_TRUE(type(s, "/about"));
  s.settle(1000);  // the rings
  s.send("a");
  ASSERT_TRUE(s.waitFor("Check for Updates on MERVO")) << s.screenUtf8();
  s.send("b");
  ASSERT_TRUE(backAtPrompt(s));
  EXPECT_TRUE(s.shows("Sterm:")) << s.screenUtf8();
  ASSERT_TRUE(say(s, "/coloroff"));

  // A short session's farewell draws its two bars black on black.
  s.sendLine("exit");
  ASSERT_TRUE(s.waitFor("Unloading Mervo...")) << s.screenUtf8();
  s.settle(300);
  // Without colours, bars drawn black on black would show up as full blocks, so none may be on the
  // screen.
  EXPECT_EQ(s.screenUtf8().find("\u2588\u2588\u2588"), std::string::npos) << s.screenUtf8();
  s.send(" ");
  EXPECT_EQ(s.waitExit(), 0);
  // Checked after the exit, so that the farewell is covered as well as the chat.
  EXPECT_EQ(firstColourSequence(s.output()), "");
}

// The counterpart of the test above: it also proves that firstColourSequence finds a colour when
// one is sent.
TEST(NoColour, AnEmptyValueLeavesTheColoursOn) {
  TempFolder dir;
  dir.write("botsetup", record("Tom", 3, "ann", 30, 0, 0));
  SessionOptions options;
  options.beforeExec = [] { ::setenv("NO_COLOR", "", 1); };
  PtySession s(MERVO_BIN, dir.path(), options);
  ASSERT_TRUE(startAs(s, "Bob"));
  EXPECT_NE(firstColourSequence(s.output()), "");
  ASSERT_TRUE(leave(s));
}
