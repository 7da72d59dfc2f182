// The real programs told to end in the middle of a profile command, by each
// signal that ends them: the botsetup they leave is one the next start loads.
#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <string>
#include <utility>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {

namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

// The next start in the folder gets as far as the name prompt.
::testing::AssertionResult nextStartLoads(const TempFolder& dir) {
  PtySession next(MERVO_BIN, dir.path());
  if (!next.waitFor("** First name: "))
    return ::testing::AssertionFailure() << dir.read("botsetup").value_or("(none)") << "\n"
                                         << next.screenUtf8();
  next.signal(SIGTERM);
  next.waitExit();
  return ::testing::AssertionSuccess();
}

// The profile's fields but the score, which the replies move.
std::string withoutScore(const TempFolder& dir) {
  const std::string saved = dir.read("botsetup").value_or("");
  return saved.substr(0, saved.rfind(','));
}

}  // namespace

struct Question {
  const char* text;  // on the screen when it is asked
  const char* answer;
};

// /changestats answered "i", 0 and an empty master name (then 31), the signal
// at each question in turn and after the last: the end saves the profile as
// it was, or as the command completed it.
TEST(ProfileEdit, ASignalAtEachQuestionOfChangestatsSavesAWholeProfile) {
  const Question questions[] = {{"New Bot Name: ", "i"},
                                {"New Bot Age: ", "0"},
                                {"Masters Name: ", ""},
                                {"Masters Age: ", "31"}};
  for (const EndingSignal& sig : kEndingSignals) {
    for (std::size_t answered = 0; answered <= std::size(questions); ++answered) {
      SCOPED_TRACE(std::string(sig.name) + " after " + std::to_string(answered) + " answers");
      TempFolder dir;
      dir.write("botsetup", kProfile);
      PtySession s(MERVO_BIN, dir.path(), SessionOptions{.beforeExec = noCoreFiles});
      ASSERT_TRUE(startAs(s, "Sam"));
      ASSERT_TRUE(type(s, "/changestats"));
      for (std::size_t i = 0; i < answered; ++i) {
        ASSERT_TRUE(s.waitFor(questions[i].text)) << s.screenUtf8();
        s.sendLine(questions[i].answer);
      }
      const bool completed = answered == std::size(questions);
      if (completed)
        ASSERT_TRUE(backAtPrompt(s));
      else
        ASSERT_TRUE(s.waitFor(questions[answered].text)) << s.screenUtf8();
      deliver(s, sig);
      ASSERT_TRUE(s.waitExit());
      EXPECT_EQ(s.endSignal(), sig.number);
      EXPECT_EQ(withoutScore(dir),
                completed ? "\"i\",0,\"Tovald\",31,0" : "\"tom\",3,\"ann\",30,0");
      EXPECT_TRUE(nextStartLoads(dir));
    }
  }
}

// mervo-setup ends at once and writes nothing before its last answer.
TEST(ProfileEdit, ASignalAtEachQuestionOfMervoSetupLeavesAWholeProfile) {
  const Question questions[] = {{"Bot's name [Tom]: ", "Rex"},
                                {"Bot's age [3]: ", "4"},
                                {"Master's first name [ann]: ", "Bob"},
                                {"Master's age [30]: ", "31"},
                                {"Press a key..", nullptr}};
  for (const EndingSignal& sig : kEndingSignals) {
    for (std::size_t answered = 0; answered < std::size(questions); ++answered) {
      SCOPED_TRACE(std::string(sig.name) + " after " + std::to_string(answered) + " answers");
      TempFolder dir;
      dir.write("botsetup", kProfile);
      PtySession s(SETUP_BIN, dir.path(), SessionOptions{.beforeExec = noCoreFiles});
      for (std::size_t i = 0; i < answered; ++i) {
        ASSERT_TRUE(s.waitFor(questions[i].text)) << s.screenUtf8();
        s.sendLine(questions[i].answer);
      }
      ASSERT_TRUE(s.waitFor(questions[answered].text)) << s.screenUtf8();
      deliver(s, sig);
      ASSERT_TRUE(s.waitExit());
      EXPECT_EQ(s.endSignal(), sig.number);
      EXPECT_EQ(dir.read("botsetup"), answered == 4 ? record("Rex", 4, "bob", 31, 0, 0) : kProfile);
      EXPECT_TRUE(nextStartLoads(dir));
    }
  }
}

// While /runsetup's mervo-setup asks, a signal typed, a hang-up or SIGTERM
// to mervo alone (passed on to the set-up) ends the set-up at once and
// mervo after it, with the profile as it was.
TEST(ProfileEdit, ASignalInRunsetupSavesTheProfileBeforeOrAfterIt) {
  for (const EndingSignal& sig : kEndingSignals) {
    SCOPED_TRACE(sig.name);
    TempFolder dir;
    dir.write("botsetup", kProfile);
    PtySession s(MERVO_BIN, dir.path(), SessionOptions{.beforeExec = noCoreFiles});
    ASSERT_TRUE(startAs(s, "Sam"));
    ASSERT_TRUE(type(s, "/runsetup"));
    ASSERT_TRUE(s.waitFor("Bot's name [")) << s.screenUtf8();
    s.sendLine("Rex");
    ASSERT_TRUE(s.waitFor("Bot's age [3]: ")) << s.screenUtf8();
    deliver(s, sig);
    ASSERT_TRUE(s.waitExit()) << s.screenUtf8();
    EXPECT_EQ(s.endSignal(), sig.number);
    // /runsetup takes the profile back from botsetup, as the set-up left it.
    EXPECT_EQ(withoutScore(dir), "\"Tom\",3,\"ann\",30,0");
    EXPECT_TRUE(nextStartLoads(dir));
  }
}

}  // namespace mervo::e2e
