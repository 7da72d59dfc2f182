// Typed characters become printable code page 437 text, never a key.
#include <gtest/gtest.h>

#include "platform/typed_text.h"

using namespace mervo::platform;

TEST(TypedText, EachKindOfCharacterHasItsForm) {
  struct Case {
    char32_t ch;
    const char* form;
  } cases[] = {
      {U'a', "a"},     {U'~', "~"},      {U'é', "\x82"},   {U'½', "\xAB"},   {U'─', "\xC4"},
      {U'α', "\xE0"},  {U'ß', "\xE1"},   {U'’', "'"},      {U'‘', "'"},      {U'“', "\""},
      {U'”', "\""},    {U'„', "\""},     {U'–', "-"},      {U'—', "-"},      {U'−', "-"},
      {U'…', "..."},   {U'\u00A0', " "}, {U'\u2009', " "}, {U'\u3000', " "}, {U'Ł', "L"},
      {U'ł', "l"},     {U'ã', "a"},      {U'Ø', "O"},      {U'ø', "o"},      {U'Ș', "S"},
      {U'ạ', "a"},     {U'œ', "oe"},     {U'ǆ', "dz"},     {U'ﬁ', "fi"},     {U'Þ', "TH"},
      {U'Ａ', "A"},    {U'€', "EUR"},    {U'™', "TM"},     {U'☺', "*"},      {U'♪', "*"},
      {U'◘', "#"},     {U'§', "S"},      {U'¶', "P"},      {U'→', ">"},      {U'•', "*"},
      {U'⌂', "^"},     {U'\u0001', ""},  {U'\t', ""},      {U'\u007F', ""},  {U'\u0085', ""},
      {U'\u0301', ""}, {U'\u200B', ""},  {U'\uFEFF', ""},  {U'Ж', "?"},      {U'中', "?"},
      {U'😀', "?"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(typedForm(c.ch), c.form) << "U+" << std::hex << static_cast<unsigned>(c.ch);
}

TEST(TypedText, NoCharacterBecomesAControlByteOrTheBlankBytes) {
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    // Surrogates are halves of UTF-16 pairs, not characters, so they are left out of the sweep.
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    for (const char c : typedForm(ch)) {
      // Where char is signed, 0x82 would compare as -126 and fail the lower bound, hence the
      // conversion.
      const auto b = static_cast<unsigned char>(c);
      ASSERT_TRUE(b >= 0x20 && b != 0x7F && b != 0xFF)
          << "U+" << std::hex << static_cast<unsigned>(ch) << " gives byte " << unsigned{b};
    }
  }
}

TEST(TypedText, EveryAsciiByteInATextGivesItsOwnForm) {
  for (char32_t ch = 0; ch < 0x80; ++ch) {
    const std::string text = std::string("a") + static_cast<char>(ch) + "b";
    EXPECT_EQ(typedTextFromUtf8(text), "a" + typedForm(ch) + "b") << static_cast<unsigned>(ch);
  }
}

TEST(TypedText, UtfEightTextsGiveTheirCharactersForms) {
  struct Case {
    const char* utf8;
    const char* form;
  } cases[] = {
      {"ab♪cd", "ab*cd"},
      {"I’m fine", "I'm fine"},
      {"my name is Łukasz", "my name is Lukasz"},
      {"José", "Jos\x82"},
      {"e\xCC\x81", "e"},           // a combining accent goes
      {"a\tb\r", "ab"},             // controls go
      {"\xC3", "?"},                // cut at the end
      {"\xC3(", "?("},              // cut by another character
      {"\xC0\xAF", "??"},           // overlong: no lead byte
      {"\xE0\x80\xAF", "?"},        // overlong in three bytes
      {"\xED\xA0\x80", "?"},        // a surrogate
      {"\xF4\x90\x80\x80", "?"},    // past U+10FFFF
      {"\xF0\x9F\x98\x80!", "?!"},  // an emoji
  };
  for (const Case& c : cases) EXPECT_EQ(typedTextFromUtf8(c.utf8), c.form) << c.utf8;
}

// The first and the last character of each range and table, and the ones
// just outside them.
TEST(TypedText, EachRangeAndTableHoldsToItsEdges) {
  struct Case {
    char32_t ch;
    const char* form;
  } cases[] = {
      // Controls around the printable ASCII and the C1 block.
      {U'\u001F', ""},
      {U' ', " "},
      {U'~', "~"},
      {U'\u007F', ""},
      {U'\u0080', ""},
      {U'\u009F', ""},
      // The typographic spaces, from the en quad to the hair space; the
      // zero-width space after them is dropped.
      {U'\u1FFF', "?"},
      {U'\u2000', " "},
      {U'\u2005', " "},
      {U'\u200A', " "},
      {U'\u200B', ""},
      // The full-width forms of ASCII, from ！ to ～.
      {U'\uFF00', "?"},
      {U'\uFF01', "!"},
      {U'\uFF10', "0"},
      {U'\uFF41', "a"},
      {U'\uFF5E', "~"},
      {U'\uFF5F', "?"},
      // Combining marks.
      {U'\u0300', ""},
      {U'\u036F', ""},
      {U'\uFE0F', ""},
      {U'\uFE2F', ""},
      // The first and last rows of the tables made by hand and by script.
      {U'\u00A0', " "},
      {U'\u2026', "..."},
      {U'\u2028', " "},
      {U'\uFEFF', ""},
      {U'\u00C0', "A"},
      {U'\uFB06', "st"},
      {U'\uFB07', "?"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(typedForm(c.ch), c.form) << "U+" << std::hex << static_cast<unsigned>(c.ch);
}
