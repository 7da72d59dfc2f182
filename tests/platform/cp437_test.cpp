/*
 * Checks the conversions between code page 437 bytes and Unicode, UTF-8 and plain ASCII. Fixed
 * pairs pin down single characters, and loops over all 256 byte values cover the rest of the
 * table. The long UTF-8 check builds its expected text from cp437ToUnicode, so it relies on the
 * earlier tests for the character values themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/cp437.h"

using namespace mervo::platform;

TEST(Cp437, BoxCharactersMapBothWays) {
  struct Case {
    // An int, so that a failure prints the number; a std::uint8_t would stream as a character.
    int byte;
    char32_t unicode;
  };
  for (Case c :
       {Case{179, U'│'}, Case{196, U'─'}, Case{218, U'┌'}, Case{191, U'┐'}, Case{192, U'└'},
        Case{217, U'┘'}, Case{194, U'┬'}, Case{193, U'┴'}, Case{219, U'█'}, Case{223, U'▀'}}) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.unicode) << c.byte;
    EXPECT_EQ(unicodeToCp437(c.unicode), c.byte) << c.byte;
  }
}

TEST(Cp437, LowBytesAreGlyphsNotControls) {
  EXPECT_EQ(cp437ToUnicode(0), U' ');
  EXPECT_EQ(cp437ToUnicode(1), U'☺');
  EXPECT_EQ(cp437ToUnicode(3), U'♥');
  EXPECT_EQ(cp437ToUnicode(13), U'♪');
  EXPECT_EQ(cp437ToUnicode(27), U'←');
  EXPECT_EQ(cp437ToUnicode(127), U'⌂');
  EXPECT_EQ(cp437ToUnicode(255), U'\u00A0');
}

// Byte 0 shares the space's glyph; every other byte comes back as itself.
TEST(Cp437, EveryByteRoundTrips) {
  EXPECT_EQ(unicodeToCp437(cp437ToUnicode(0)), 32);
  for (int b = 1; b < 256; ++b)
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(b))), b) << b;
}

TEST(Cp437, UnmappedCharactersAnswerMinusOne) {
  // U+007F is refused although 127 is a valid byte, because that byte maps to U+2302 instead.
  for (char32_t c : {U'€', U'\u0100', U'中', U'\n', U'\u007F', U'\U0001F600'})
    EXPECT_EQ(unicodeToCp437(c), -1) << static_cast<unsigned>(c);
}

TEST(Cp437, TextsConvertToUtf8) { EXPECT_EQ(cp437ToUtf8("\xDA\xC4\xBF ok \x82"), "┌─┐ ok é"); }

// Each byte among runs of plain text gives its own character, whatever its
// neighbours.
TEST(Cp437, EveryByteAmongPlainTextGoesToUtf8AsItsCharacter) {
  // Encodes by hand, apart from the code under test. Three bytes are the most it writes, enough
  // for characters below U+10000: U+2502 becomes E2 94 82.
  auto utf8 = [](char32_t c) {
    std::string out;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
  };
  std::string all, expected;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    // Plain letters before every byte put each conversion next to text that passes unchanged, so a
    // slip at a boundary shows in the joined result.
    all += "ab";
    all += static_cast<char>(byte);
    expected += "ab" + utf8(cp437ToUnicode(byte));
    EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(byte))), utf8(cp437ToUnicode(byte)))
        << b;
  }
  EXPECT_EQ(cp437ToUtf8(all), expected);
  EXPECT_EQ(cp437ToUtf8(""), "");
}

TEST(Cp437, AsciiFormsAreLinesLettersAndPrintables) {
  struct Case {
    std::uint8_t byte;
    char ascii;
  };
  constexpr Case cases[] = {
      {218, '+'}, {191, '+'}, {192, '+'}, {217, '+'}, {197, '+'}, {196, '-'}, {179, '|'},
      {201, '+'}, {205, '-'}, {186, '|'}, {206, '+'}, {130, 'e'}, {128, 'C'}, {165, 'N'},
      {219, '#'}, {223, '#'}, {0, ' '},   {'A', 'A'}, {'~', '~'}, {' ', ' '}, {255, ' '},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mervo::platform::cp437ToAscii(c.byte), c.ascii) << int(c.byte);
  // Bytes not listed above must still give a printable character, 32 to 126, never a control.
  for (int b = 0; b < 256; ++b) {
    char a = mervo::platform::cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(a >= 32 && a < 127) << b;
  }
}
