// Code page 437, the byte set every text of both programs is made of, and
// its Unicode forms on a UTF-8 terminal. Bytes 1 to 31 and 127 are the
// console's glyphs (☺ ☻ ♥ ... ⌂), not control characters; byte 0 shows as a
// space.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mervo::platform {

char32_t cp437ToUnicode(std::uint8_t byte);
// The byte that shows the character, or -1 when code page 437 has none.
// U+0020 answers 32 (byte 0, which also shows as a space, is never chosen);
// control characters answer -1.
int unicodeToCp437(char32_t ch);

// The nearest printable ASCII character, for a terminal that cannot show
// the rest: box lines as + - |, letters without their accents, blocks as #.
char cp437ToAscii(std::uint8_t byte);

// A whole text of code page 437 bytes in UTF-8. Typed UTF-8 goes the other
// way through typedTextFromUtf8 (typed_text.h).
std::string cp437ToUtf8(std::string_view bytes);

// Appends the UTF-8 form of one character.
void appendUtf8(std::string& out, char32_t ch);

}  // namespace mervo::platform
