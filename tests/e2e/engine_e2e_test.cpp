// The real mervo, taught nothing, answering a template line and a keyword
// line with texts of their own rule.
#include <algorithm>
#include <set>
#include <string>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {
namespace {

const std::string kProfile = record("Tom", 3, "ann", 30, 0, 0);

// Says the line up to ten times and answers whether a reply of the set came
// back; a pick without a text (or a repeat) gives some other reply now and
// then, so one try alone proves little.
::testing::AssertionResult answeredFrom(ChatSession& t, const std::string& line,
                                        const std::set<std::string>& replies) {
  std::string seen;
  for (int i = 0; i < 10; ++i) {
    auto said = t.say(line);
    if (!said) return said;
    std::string bot = t.botLine();
    if (replies.count(bot)) return ::testing::AssertionSuccess();
    seen += "\n  " + bot;
  }
  return ::testing::AssertionFailure() << "no reply of the rule for " << line << ":" << seen;
}

TEST(Engine, ATemplateLineGetsATemplateOfItsFamily) {
  ChatSession t;
  ASSERT_TRUE(t.start(kProfile, "Sam"));
  EXPECT_TRUE(answeredFrom(
      t, "I have a cat",
      {"<tom> Do you enjoy having  a cat?", "<tom> That's cool that you have  a cat..",
       "<tom> I wish I had  a cat...", "<tom> Haha...I bet you like having  a cat..right?"}));
  EXPECT_TRUE(answeredFrom(
      t, "do you like me",
      {"<tom> Of course I  like you..", "<tom> Doesn't everyone  like you, cause I know I do..",
       "<tom> Yeah, i'm pretty sure I  like you..", "<tom> No, I dont  like you.."}));
  EXPECT_TRUE(t.leave());
}

TEST(Engine, AKeywordLineGetsATextOfItsRow) {
  ChatSession t;
  ASSERT_TRUE(t.start(kProfile, "Sam"));
  EXPECT_TRUE(
      answeredFrom(t, "hehe",
                   {"<tom> Hehe..", "<tom> Haha..", "<tom> Yeah..that's funny..",
                    "<tom> Hehe, that's pretty funny..", "<tom> Hrm...that wasnt too funny.",
                    "<tom> Why are you laughing?", "<tom> What was so funny?",
                    "<tom> Laugh all you want.", "<tom> Cool..you laughed."}));
  EXPECT_TRUE(answeredFrom(
      t, "what's your name?",
      {"<tom> Duh..it's tom.", "<tom> My name is tom.", "<tom> tom is what people call me."}));
  EXPECT_TRUE(t.leave());
}

}  // namespace
}  // namespace mervo::e2e
