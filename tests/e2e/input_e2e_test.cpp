// Input that could cost too much: a large paste at mervo's prompt (read as
// it arrives, drawn once it is consumed, cut at the line limit, light on the
// processor) and a long folder listing left with Escape.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/chat_session.h"
#include "tests/e2e/cpu_share.h"
#include "tests/support/screen_text.h"

namespace mervo::e2e {
namespace {

constexpr std::size_t kLineLimit = 255;

// The prompt's row and the rows it wraps onto, as one text.
std::string promptLine(PtySession& s) {
  for (int r = 1; r <= s.rows(); ++r) {
    if (s.rowBytes(r).rfind("<You> ", 0) != 0) continue;
    std::string line;
    for (int next = r; next <= s.rows(); ++next) {
      std::string row = s.rowBytes(next);
      line += row;
      if (s.rowTrimmed(next).size() < static_cast<std::size_t>(s.cols())) break;
    }
    return mervo::testing::trimmed(line);
  }
  return {};
}

TEST(Paste, AHundredKilobytesAtThePromptAreCutAtTheLineLimitAndCostLittle) {
  ChatSession chat;
  ASSERT_TRUE(chat.start(record("Tom", 3, "ann", 30, 0, 0)));
  PtySession& s = *chat.s;
  std::string paste;
  for (std::size_t i = 0; i < 100 * 1024; ++i) paste.push_back(static_cast<char>('a' + i % 26));

  const double cpuBefore = childCpuSeconds();
  const double wallBefore = wallSeconds();
  s.send(paste);
  const std::string expected = "<You> " + paste.substr(0, kLineLimit);
  ASSERT_TRUE(s.waitUntil([&] { return promptLine(s) == expected; })) << s.screenUtf8();
  s.settle(300);
  EXPECT_EQ(promptLine(s), expected);  // the rest of the paste left no trace
  s.send("\r");
  ASSERT_TRUE(chat.backAtPrompt()) << s.screenUtf8();  // the next line starts empty
  ASSERT_TRUE(chat.leave());

  const double cpu = childCpuSeconds() - cpuBefore;
  const double wall = wallSeconds() - wallBefore;
  SKIP_CPU_CHECKS_WHEN_SANITIZED();
  // Drawn once per key, the paste took about ten seconds of processor time.
  EXPECT_LT(cpu, 2.0) << cpu << "s of CPU in " << wall << "s";
}

TEST(TypedText, ACharacterOfAControlByteIsTextAndMarksArePlain) {
  ChatSession chat;
  ASSERT_TRUE(chat.start(record("Tom", 3, "ann", 30, 0, 0)));
  PtySession& s = *chat.s;
  s.sendLine("/sterm");
  ASSERT_TRUE(s.waitFor("(Word or Phrase)")) << s.screenUtf8();
  // ♪ is byte 13 of the code page, Enter's code: it must not end the line.
  s.send("ab♪cd");
  ASSERT_TRUE(s.waitFor("<you> ab*cd")) << s.screenUtf8();
  s.send("\r");
  ASSERT_TRUE(s.waitFor("How should I reply")) << s.screenUtf8();
  s.send("I’m fine");
  ASSERT_TRUE(s.waitFor("<you> I'm fine")) << s.screenUtf8();
  s.send("\r");
  ASSERT_TRUE(chat.backAtPrompt());
  s.send("so ab♪cd");
  ASSERT_TRUE(s.waitFor("<You> so ab*cd")) << s.screenUtf8();
  s.send("\r");
  ASSERT_TRUE(chat.backAtPrompt("so ab*cd"));
  EXPECT_EQ(chat.botLine(), "<tom> i'm fine");
  ASSERT_TRUE(chat.leave());
  const std::optional<std::string> sterm = chat.dir.read("sterm.s");
  ASSERT_TRUE(sterm);
  EXPECT_EQ(sterm->rfind("\"ab*cd\",\"i'm fine\",1,1,", 0), 0u) << *sterm;
}

TEST(LongListing, EscapeAtAPauseOfDirEndsTheListingWithItsClosingLines) {
  ChatSession chat;
  for (int i = 0; i < 100; ++i) chat.dir.write("file" + std::to_string(1000 + i), "x");
  ASSERT_TRUE(chat.start(record("Tom", 3, "ann", 30, 0, 0)));
  PtySession& s = *chat.s;
  ASSERT_TRUE(chat.type("/dir"));
  ASSERT_TRUE(s.waitFor("Press any key to continue . . .")) << s.screenUtf8();
  s.send("\x1b");
  ASSERT_TRUE(s.waitFor("******** Press a key to Continue **********")) << s.screenUtf8();
  int closing = 1;
  while (s.rowTrimmed(closing) != "******** Press a key to Continue **********") ++closing;
  ASSERT_GE(closing, 3);
  EXPECT_NE(s.rowTrimmed(closing - 1).find(" file(s) "), std::string::npos) << s.screenUtf8();
  EXPECT_EQ(s.rowTrimmed(closing - 2), "Press any key to continue . . .");
  s.send(" ");
  ASSERT_TRUE(chat.backAtPrompt()) << s.screenUtf8();
  EXPECT_TRUE(s.waitFor("That was my current directory."));
  ASSERT_TRUE(chat.leave());
}

}  // namespace
}  // namespace mervo::e2e
