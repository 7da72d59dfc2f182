#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/terminal_keys.h"
#include "platform/services.h"

using namespace mervo::platform;

namespace {

// The keys of the bytes fed in one piece, and then of a pause.
std::vector<int> keysOf(KeyDecoder& decoder, const std::string& bytes, bool thenPause = true) {
  decoder.feed(bytes);
  if (thenPause) decoder.settle();
  std::vector<int> keys;
  for (int k; (k = decoder.take()) != kNoKey;) keys.push_back(k);
  return keys;
}

std::vector<int> keysOf(const std::string& bytes, bool thenPause = true) {
  KeyDecoder decoder;
  return keysOf(decoder, bytes, thenPause);
}

std::vector<int> text(const std::string& bytes) {
  std::vector<int> keys;
  for (char c : bytes) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(KeyDecoder, TakesWellFormedUtf8AsItsCharactersTypedForms) {
  EXPECT_EQ(keysOf("abc"), text("abc"));
  EXPECT_EQ(keysOf("\xc3\xa9"), text("\x82"));       // é, code page 437's 0x82
  EXPECT_EQ(keysOf("\xe2\x80\xa6"), text("..."));    // …
  EXPECT_EQ(keysOf("\xf0\x9f\x98\x80"), text("?"));  // an emoji has no form
}

// A byte that is no part of a whole character is "?" and takes nothing
// after it, whatever follows.
TEST(KeyDecoder, ABrokenByteIsOneCharacterAndTakesNothingAfterIt) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
  } cases[] = {
      {"0xFF",
       "abc\xff"
       "def\r",
       text("abc?def") + std::vector<int>{kEnter}},
      {"a lone continuation", "a\x80z", text("a?z")},
      {"a lead byte before ASCII", "\xc3z\r", text("?z") + std::vector<int>{kEnter}},
      {"a three-byte start cut short", "\xe2\x80z", text("??z")},
      {"an overlong form", "\xc0\xaf!",
       text("??"
            "!")},
      {"a surrogate", "\xed\xa0\x80!",
       text("???"
            "!")},
      {"a start before Escape", "\xc3\x1b[A", text("?") + std::vector<int>{kUp}},
      {"a start at the end of the input", "ab\xe2\x80", text("ab??")},
  };
  for (const Case& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.name;
}

// A character split between two reads is whole once the rest comes, as
// long as it comes before the pause.
TEST(KeyDecoder, ACharacterOrSequenceSplitBetweenReadsIsWhole) {
  KeyDecoder decoder;
  EXPECT_EQ(keysOf(decoder, "\xe2\x80", false), std::vector<int>{});
  EXPECT_TRUE(decoder.holdsUnfinished());
  EXPECT_EQ(keysOf(decoder, "\xa6", false), text("..."));
  EXPECT_EQ(keysOf(decoder, "\x1b[", false), std::vector<int>{});
  EXPECT_EQ(keysOf(decoder, "D", false), std::vector<int>{kLeft});
  EXPECT_EQ(keysOf(decoder, "\x1b", false), std::vector<int>{});
  EXPECT_EQ(keysOf(decoder, "", true), std::vector<int>{kEscape});
}

// An escape sequence's start that never ends is dropped at the pause, and
// what is typed after it arrives.
TEST(KeyDecoder, AnUnfinishedSequenceIsDroppedAtThePause) {
  for (const std::string start : {"\x1b]", "\x1bP", "\x1b[1;", "\x1b[", "\x1bO", "\x1b[["}) {
    KeyDecoder decoder;
    const std::vector<int> first = keysOf(decoder, start, true);
    EXPECT_TRUE(first.empty() || first == std::vector<int>{kOtherKey}) << start;
    EXPECT_FALSE(decoder.holdsUnfinished()) << start;
    EXPECT_EQ(keysOf(decoder, "hi\r", false), text("hi") + std::vector<int>{kEnter}) << start;
  }
}

TEST(KeyDecoder, NamesTheEditingKeysInTheirCommonForms) {
  struct Case {
    std::string bytes;
    int key;
  } cases[] = {
      {"\x1b[A", kUp},          {"\x1b[B", kDown},       {"\x1b[C", kRight},
      {"\x1b[D", kLeft},        {"\x1bOA", kUp},         {"\x1bOD", kLeft},
      {"\x1b[H", kHome},        {"\x1b[F", kEnd},        {"\x1bOH", kHome},
      {"\x1bOF", kEnd},         {"\x1b[1~", kHome},      {"\x1b[7~", kHome},
      {"\x1b[4~", kEnd},        {"\x1b[8~", kEnd},       {"\x1b[3~", kDelete},
      {"\x1b[1;5C", kOtherKey}, {"\x1b[15~", kOtherKey}, {"\x1b[[A", kOtherKey},
      {"\x1bx", kOtherKey},     {"\x7f", kBackspace},    {"\x08", kBackspace},
      {"\r", kEnter},           {"\n", kEnter},          {"\x1b", kEscape},
      {"\x01", kCtrlA},         {"\x0c", kCtrlL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keysOf(c.bytes), std::vector<int>{c.key}) << c.bytes.substr(1);
}

// The terminal's own strings go before the common forms, the longest first.
TEST(KeyDecoder, TakesTheTerminalsOwnKeyStrings) {
  KeyDecoder decoder({{"\x1b[1~", kEnd}, {"\x1bOM", kEnter}, {"\x1b[2;3", kDelete}, {"x", kUp}});
  EXPECT_EQ(keysOf(decoder, "\x1b[1~\x1bOMx"), (std::vector<int>{kEnd, kEnter, 'x'}));
  // A prefix of a longer string waits for the rest.
  EXPECT_EQ(keysOf(decoder, "\x1b[2;", false), std::vector<int>{});
  EXPECT_EQ(keysOf(decoder, "3", false), std::vector<int>{kDelete});
}

TEST(KeyDecoder, TwoEscapesAreTwoEscapeKeys) {
  EXPECT_EQ(keysOf("\x1b\x1b"), (std::vector<int>{kEscape, kEscape}));
}

}  // namespace
