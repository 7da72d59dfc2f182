/*
 * Follows a capture from the typed line to the reply built from it. A family stores the rest of
 * the line in the capture ring behind a one-character code, as in "1cat is fat"; templateReply
 * then reads the entry at the count in lower case, lets reflectPronouns swap the persons, and puts
 * the result into a template picked for that code. Stored entries have no space after the code, so
 * the double space in many replies is added on the way out.
 */
#include "reply_fixture.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct Templates : ReplyFixture {};

}  // namespace

TEST(ReflectPronouns, EachRuleWhereItFiresAndWhereItMustNot) {
  // "you", "your" and "yours" are overwritten by "me", "my" and "mine" padded with spaces to the
  // old length, which is why "your dog" becomes "my   dog" with three spaces. "me" has one letter
  // too few for "you", so the byte after it is lost: "told me about" turns into "told youabout".
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      // "you": followed by "," or ".", ending the text, or standing alone.
      {"1friend likes you", "1friend likes me "},
      {"1thank you, bob", "1thank me , bob"},
      {"1thankyou,", "1thankme ,"},
      {"1see you. ok", "1see me . ok"},
      {"1i like you a lot", "1i like me  a lot"},
      {"5you to stay", "5you to stay"},  // the code stands before it, not a space
      {"1friends saw your car and they like you", "1friends saw my   car and they like you"},
      // "yours": the rest exactly "," or ".", ending the text, or alone.
      {"1the car is yours", "1the car is mine "},
      {"1it is yours.", "1it is mine ."},
      {"1yours is red", "1yours is red"},
      {"1it is yours. really", "1it is yours. really"},
      // "your": the rest exactly "," or ".", or alone; not at the end.
      {"1sister likes your dog", "1sister likes my   dog"},
      {"1in your,", "1in my  ,"},
      {"1take your", "1take your"},
      {"1your, dog", "1your, dog"},
      // "me": the "u" takes the byte after it, or is appended at the end.
      {"^like me", "^like you"},
      {"1mom told me about it", "1mom told youabout it"},
      {"1tell me,", "1tell you"},
      {"1name", "1nayou"},
      {"1game", "1gayou"},
      {"@so mean?", "@so mean?"},
      {"1me, too", "1me, too"},
      // No "me" step once "you" was rewritten, not even for another "me".
      {"1i like you, me", "1i like me , me"},
      {"1you and me", "1you and you"},
      {"1tell me your name", "1tell youmy   name"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The text is rewritten in place, so the case needs a string of its own.
    std::string text = c.before;
    reflectPronouns(text);
    EXPECT_EQ(text, c.after) << c.before;
  }
}

TEST_F(Templates, EveryFamilyAnswersItsCapture) {
  // The "me" rule also fires inside a word: "name" comes back as "nayou". After "why are you",
  // "are you", "do you" and "did you" a closing "?" turns into a space, while "my" keeps it. A "?"
  // also shields "me": "do you like me" answers with "you", but "do you like me?" keeps "me".
  struct Case {
    const char* line;
    int r, n;
    const char* reply;
  } cases[] = {
      {"my dog is sick", 1, 6, "Ok...tell me more about how your  dog is sick.."},
      {"my friend likes you", 3, 6, "You mentioned how your  friend likes me ..tell me more.."},
      {"my sister likes your dog", 4, 6,
       "Your  sister likes my   dog?...Sometimes you scare me sam."},
      {"my friends saw your car and they like you", 5, 6,
       "That's odd how your  friends saw my   car and they like you..."},
      {"what is my name", 2, 6, "Haha, tell me more about how your  nayou.."},
      {"my car is red?", 5, 6, "That's odd how your  car is red?..."},
      {"i'm tired", 5, 6, "Why are you  tired?"},
      {"i'm tired", 3, 6, "It's ok..people say i'm  tired."},
      {"did your mom call", 7, 9, "Well sam..maybe I like being  mom call.."},
      {"you are smart", 4, 9, "What makes you think i'm  smart?"},
      {"you are smart", 8, 9, "I doubt it..i'm not  smart.., only you are.."},
      {"i have a cat", 2, 5, "That's cool that you have  a cat.."},
      {"i want you to stay", 1, 6, "Why would you want  you to stay?"},
      {"i want a car", 3, 6, "How will getting  a car make things better for you?"},
      {"i dont know", 2, 5, "Why dont you  know?"},
      {"i didn't sleep well", 1, 4, "Why didn't you  sleep well?"},
      {"i didn't sleep well", 2, 4, "Well you should have."},
      {"why are you so mean?", 3, 5, "I'm not  so mean ..your  so mean ."},
      {"are you a robot?", 3, 5, "Of course i'm  a robot .."},
      {"are you a robot?", 2, 5, "I dont know if i'm  a robot ..i'll have to ask my master."},
      {"do you like me", 1, 5, "Of course I  like you.."},
      {"do you like me?", 2, 5, "Doesn't everyone  like me , cause I know I do.."},
      {"did you eat?", 1, 5, "Of course I  eat .  Why?"},
      {"did you eat", 4, 5, "Hrm..good question..but I dont think I  eat.. odd, isn't it."},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    EXPECT_EQ(w.say(c.line, {pick(c.r, c.n)}), c.reply) << c.line << " r = " << c.r;
  }
}

// u = 0 gives r = 0 whatever the choice count is, so the families can share one loop without
// naming theirs.
TEST_F(Templates, RZeroInAnyFamilyKeepsTheSlot) {
  for (const char* line :
       {"my dog", "i'm sad", "your dog", "i have it", "i want it", "you are it", "i dont go",
        "i didn't go", "why are you here", "are you ok", "do you see", "did you go"}) {
    ReplyWorld w;
    EXPECT_EQ(w.say(line, {0.0f}), kBefore) << line;
  }
}

// The lower-casing and the pronoun swap work on a copy; a later recall finds the entry unchanged.
TEST_F(Templates, TheRingEntryStaysAsStoredAndIsReadLowerCased) {
  st.memory.captures.add("1Dog Likes YOU");
  f.random.add({pick(5, 6)});
  templateReply(st);
  EXPECT_EQ(st.turn.reply, "That's odd how your  dog likes me ...");
  EXPECT_EQ(st.memory.captures.entry(1), "1Dog Likes YOU");
}

// The pick is out of 30 because no template family is selected, and the remark counts like others.
TEST_F(Templates, AnEntryWithNoKnownCodeFallsToADefaultRemark) {
  st.memory.captures.add("8no such family");
  f.random.add({pick(3, 30)});
  templateReply(st);
  EXPECT_EQ(st.turn.reply, "Thats cool..");
  EXPECT_EQ(st.run.remarkCount, 1);
}

TEST_F(Templates, AnEmptyReplySlotAfterACaptureGetsTheTemplatePickedAgain) {
  // The turn loop's second call: the marker is still set and the line empty.
  st.turn.reply = "";
  // r = 0 has no text, so the empty slot stays empty although the capture is stored.
  say("i have a cat", {0.0f});
  EXPECT_EQ(st.turn.reply, "");
  // say() does not clear the marker, so this call goes straight to the template with a single pick
  // out of 5 and no split out of 100 before it. The count stays at 1 because the capture is
  // reused, not stored again.
  EXPECT_EQ(say("", {pick(3, 5)}), "I wish I had  a cat...");
  EXPECT_EQ(st.memory.captures.count(), 1);
}
