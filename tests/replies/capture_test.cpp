/*
 * Checks how a line is cut at a known phrase and the words behind it are kept in the capture ring.
 * The table and sequence tests go through say, which also shows which rule wins; the last one
 * calls captureTemplate directly. The tables use a new ReplyWorld per row, while the other tests
 * build up state in the fixture.
 */
#include "reply_fixture.h"

using namespace mervo;
using namespace mervo::testing;

namespace {

struct Capture : ReplyFixture {};

}  // namespace

// An entry is a one-character tag for the phrase, then the rest of the line without the byte right
// after the phrase. "i haven't" matches "i have", drops the n and is stored as "4't". A capture
// also empties the input line.
TEST_F(Capture, StoresTheWordsAfterTheFirstPhraseOfTheTable) {
  struct Case {
    const char* line;
    const char* entry;
  } cases[] = {
      {"my dog is sick", "1dog is sick"},
      {"I want to go home", "5to go home"},
      {"why are you sad", "@sad"},  // before "are you"
      {"i want my car", "1car"},    // "my" is tried first
      {"myself", "1elf"},           // the byte after the phrase is dropped
      {"i haven't", "4't"},
      {"did you eat", "$eat"},
      {"did your mom call", "3mom call"},  // "your" before "did you"
      {"i'm ok?", "2ok?"},                 // only "your" refuses a "?"
      {"you are  so, so smart!", "6 so, so smart!"},
      {"i dont know", "7know"},
      {"i didn't go", "%go"},
      {"are you there", "9there"},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    // r = 0 in every family: the reply slot keeps its text.
    w.say(c.line, {0.0f});
    EXPECT_EQ(w.st.memory.captures.count(), 1) << c.line;
    EXPECT_EQ(w.st.memory.captures.entry(1), c.entry) << c.line;
    EXPECT_EQ(w.st.turn.inputLine, "") << c.line;
    EXPECT_TRUE(w.st.turn.captureJustMade) << c.line;
    EXPECT_EQ(w.st.turn.reply, kBefore) << c.line;
  }
}

// The first phrase found decides even when nothing follows it. In "what is your enemy" the "my"
// ends the line, so "your" is not tried and nothing is stored.
TEST_F(Capture, APhraseWithNothingAfterItStoresNothingAndTheLineGoesOn) {
  struct Case {
    const char* line;
    int r, n;
    const char* reply;
  } cases[] = {
      {"how are you", 1, 10, "I'm ok, you?"},  // first table, "how are you"
      {"how are you?", 2, 10, "I'm cool, hanging in there.."},
      {"what is your name?", 2, 4, "My name is rex."},  // the "?" cancels "your"
      {"how has your day been?", 2, 4, "Same `o same `o."},
      {"what is your enemy", 3, 6, "You talking to me?"},  // "my" of "enemy" decides
      {"do you", 3, 6, "You talking to me?"},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    EXPECT_EQ(w.say(c.line, {pick(c.r, c.n)}), c.reply) << c.line;
    EXPECT_EQ(w.st.memory.captures.count(), 0) << c.line;
    EXPECT_FALSE(w.st.turn.captureJustMade) << c.line;
  }
}

TEST_F(Capture, ALineWithMyBadIsCapturedBeforeTheSorryRow) {
  say("oh my bad", {pick(3, 6)});
  EXPECT_EQ(st.memory.captures.entry(1), "1bad");
  EXPECT_EQ(st.turn.reply, "You mentioned how your  bad..tell me more..");
  // The first line left the flag set, so it is cleared by hand before the next one.
  st.turn.captureJustMade = false;
  EXPECT_EQ(say("sorry", {pick(4, 5)}), "It's ok sam..");
}

TEST_F(Capture, CapturesFillTheRingInOrder) {
  say("my cat", {0.0f});
  st.turn.captureJustMade = false;
  say("i have a dog", {0.0f});
  EXPECT_EQ(st.memory.captures.count(), 2);
  EXPECT_EQ(st.memory.captures.entry(1), "1cat");
  EXPECT_EQ(st.memory.captures.entry(2), "4a dog");
}

TEST_F(Capture, TheCaptureFunctionAlone) {
  st.turn.inputLine = "what is your name?";
  EXPECT_FALSE(captureTemplate(st));
  EXPECT_EQ(st.turn.inputLine, "what is your name?");
  EXPECT_EQ(st.turn.captureText, "");
  st.turn.inputLine = "";
  EXPECT_FALSE(captureTemplate(st));
  // Queued just before the call that captures; the two refused calls above have no pick prepared.
  f.random.add({pick(1, 5)});
  st.turn.inputLine = "i have a cat";
  EXPECT_TRUE(captureTemplate(st));
  EXPECT_EQ(st.memory.captures.entry(1), "4a cat");
  EXPECT_EQ(st.turn.reply, "Do you enjoy having  a cat?");
}
