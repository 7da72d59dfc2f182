// Typed characters as the code page 437 text the programs store. A key and a
// character are told apart before this: what comes here is a character, and
// it never becomes a control byte (1..31, 127), so it cannot act as a key or
// cut a record of a data file.
#pragma once

#include <string>
#include <string_view>

namespace mervo::platform {

// What one typed character is stored as, in order:
// - its code page 437 byte, when that is printable (é, ü, ½, box lines);
// - a plain form of a mark: ’ ‘ as ', “ ” as ", – — as -, … as ..., a
//   no-break or other wide space as a space;
// - a letter outside code page 437 as its base letter or letters (Ł as L,
//   ã as a, Ø as O, œ as oe, ﬁ as fi), and a full-width form as its ASCII
//   one;
// - a glyph of the console's control bytes (☺ ♪ § →) and ⌂ as the ASCII
//   character a plain terminal shows for it (♪ as *, § as S, → as >);
// - nothing for a control character, a combining mark or a zero-width one;
// - "?" for anything else.
std::string typedForm(char32_t ch);

// A typed text in UTF-8 (a line read in plain mode, say) as its characters'
// forms; a byte that is no part of a well-formed character gives "?".
std::string typedTextFromUtf8(std::string_view utf8);

// A line as a terminal sends it (in plain mode), taken as UTF-8 whatever the
// locale says, since terminals send that, as its characters' forms. The
// escape sequences of keys (CSI, ESC [ ... final byte, and SS3, ESC O and
// one byte) are dropped whole, so that an arrow key leaves nothing behind.
std::string typedTextFromTerminalLine(std::string_view line);

}  // namespace mervo::platform
