/*
 * Turns Unicode characters into short runs of single bytes in code page 437, first one character
 * at a time and then for whole strings. Three constant tables map characters to ASCII
 * replacements; their order is checked at compile time, because the lookup is a binary search. A
 * terminal line first loses its key sequences, then goes through the UTF-8 decoder, which passes
 * its non-ASCII characters to the single-character step and joins the results. Nothing but the
 * constant tables is shared, so calls do not depend on one another. Malformed input is not
 * reported as an error: it shows up as "?" in the result.
 */
#include "platform/typed_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/cp437.h"

namespace mervo::platform {

namespace {

// One table row: a character and the ASCII text that replaces it. The text sits inside the row, so
// the tables need no allocation and can be built at compile time. A literal of more than four
// characters does not fit and fails to compile; the longest in use have three, such as "3/4" or
// "ffi".
struct Form {
  char32_t ch;
  char text[5];  // up to four bytes, then a zero
};

// Tells whether the rows rise strictly by character. Equal neighbours fail too, so the
// static_assert below the tables stops the build both for a row out of place and for a character
// listed twice in one table. It does not compare one table with another.
template <std::size_t N>
constexpr bool sorted(const std::array<Form, N>& rows) {
  // Starts at 1 because each step looks back one row; a table of one row passes without a
  // comparison.
  for (std::size_t i = 1; i < N; ++i)
    if (!(rows[i - 1].ch < rows[i].ch)) return false;
  return true;
}

// Marks and letters that Unicode does not decompose into plain ones, by hand.
// An empty text drops the character.
constexpr std::array kMarkForms = std::to_array<Form>({
    {0x00A0, " "},  {0x00A6, "|"},  {0x00A9, "(C)"}, {0x00AD, ""},    {0x00AE, "(R)"},
    {0x00B3, "3"},  {0x00B4, "'"},  {0x00B9, "1"},   {0x00BE, "3/4"}, {0x00D0, "D"},
    {0x00D7, "x"},  {0x00D8, "O"},  {0x00DE, "TH"},  {0x00F0, "d"},   {0x00F8, "o"},
    {0x00FE, "th"}, {0x0110, "D"},  {0x0111, "d"},   {0x0126, "H"},   {0x0127, "h"},
    {0x0131, "i"},  {0x0138, "k"},  {0x0141, "L"},   {0x0142, "l"},   {0x014A, "N"},
    {0x014B, "n"},  {0x0152, "OE"}, {0x0153, "oe"},  {0x0166, "T"},   {0x0167, "t"},
    {0x1E9E, "SS"}, {0x200B, ""},   {0x200C, ""},    {0x200D, ""},    {0x2010, "-"},
    {0x2011, "-"},  {0x2012, "-"},  {0x2013, "-"},   {0x2014, "-"},   {0x2015, "-"},
    {0x2018, "'"},  {0x2019, "'"},  {0x201A, "'"},   {0x201B, "'"},   {0x201C, "\""},
    {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""},  {0x2026, "..."},
});

// Punctuation past the first table, and the spaces that are no control.
// clang-format off
constexpr std::array kMoreMarkForms = std::to_array<Form>({
    {0x2028, " "},  {0x2029, " "},  {0x202F, " "}, {0x2032, "'"}, {0x2033, "\""},
    {0x2039, "<"},  {0x203A, ">"},  {0x205F, " "}, {0x2060, ""},  {0x20AC, "EUR"},
    {0x2212, "-"},  {0x3000, " "},  {0xFEFF, ""},
});
// clang-format on

// Letters and compatibility forms that Unicode decomposes into ASCII letters
// and combining marks; the marks are left out. Made by scripts/make-typed-forms.
// clang-format off
constexpr std::array kLetterForms = std::to_array<Form>({
    {0x00C0, "A"}, {0x00C1, "A"}, {0x00C2, "A"}, {0x00C3, "A"}, {0x00C8, "E"}, {0x00CA, "E"},
    {0x00CB, "E"}, {0x00CC, "I"}, {0x00CD, "I"}, {0x00CE, "I"}, {0x00CF, "I"}, {0x00D2, "O"},
    {0x00D3, "O"}, {0x00D4, "O"}, {0x00D5, "O"}, {0x00D9, "U"}, {0x00DA, "U"}, {0x00DB, "U"},
    {0x00DD, "Y"}, {0x00E3, "a"}, {0x00F5, "o"}, {0x00FD, "y"}, {0x0100, "A"}, {0x0101, "a"},
    {0x0102, "A"}, {0x0103, "a"}, {0x0104, "A"}, {0x0105, "a"}, {0x0106, "C"}, {0x0107, "c"},
    {0x0108, "C"}, {0x0109, "c"}, {0x010A, "C"}, {0x010B, "c"}, {0x010C, "C"}, {0x010D, "c"},
    {0x010E, "D"}, {0x010F, "d"}, {0x0112, "E"}, {0x0113, "e"}, {0x0114, "E"}, {0x0115, "e"},
    {0x0116, "E"}, {0x0117, "e"}, {0x0118, "E"}, {0x0119, "e"}, {0x011A, "E"}, {0x011B, "e"},
    {0x011C, "G"}, {0x011D, "g"}, {0x011E, "G"}, {0x011F, "g"}, {0x0120, "G"}, {0x0121, "g"},
    {0x0122, "G"}, {0x0123, "g"}, {0x0124, "H"}, {0x0125, "h"}, {0x0128, "I"}, {0x0129, "i"},
    {0x012A, "I"}, {0x012B, "i"}, {0x012C, "I"}, {0x012D, "i"}, {0x012E, "I"}, {0x012F, "i"},
    {0x0130, "I"}, {0x0132, "IJ"}, {0x0133, "ij"}, {0x0134, "J"}, {0x0135, "j"}, {0x0136, "K"},
    {0x0137, "k"}, {0x0139, "L"}, {0x013A, "l"}, {0x013B, "L"}, {0x013C, "l"}, {0x013D, "L"},
    {0x013E, "l"}, {0x0143, "N"}, {0x0144, "n"}, {0x0145, "N"}, {0x0146, "n"}, {0x0147, "N"},
    {0x0148, "n"}, {0x014C, "O"}, {0x014D, "o"}, {0x014E, "O"}, {0x014F, "o"}, {0x0150, "O"},
    {0x0151, "o"}, {0x0154, "R"}, {0x0155, "r"}, {0x0156, "R"}, {0x0157, "r"}, {0x0158, "R"},
    {0x0159, "r"}, {0x015A, "S"}, {0x015B, "s"}, {0x015C, "S"}, {0x015D, "s"}, {0x015E, "S"},
    {0x015F, "s"}, {0x0160, "S"}, {0x0161, "s"}, {0x0162, "T"}, {0x0163, "t"}, {0x0164, "T"},
    {0x0165, "t"}, {0x0168, "U"}, {0x0169, "u"}, {0x016A, "U"}, {0x016B, "u"}, {0x016C, "U"},
    {0x016D, "u"}, {0x016E, "U"}, {0x016F, "u"}, {0x0170, "U"}, {0x0171, "u"}, {0x0172, "U"},
    {0x0173, "u"}, {0x0174, "W"}, {0x0175, "w"}, {0x0176, "Y"}, {0x0177, "y"}, {0x0178, "Y"},
    {0x0179, "Z"}, {0x017A, "z"}, {0x017B, "Z"}, {0x017C, "z"}, {0x017D, "Z"}, {0x017E, "z"},
    {0x017F, "s"}, {0x01A0, "O"}, {0x01A1, "o"}, {0x01AF, "U"}, {0x01B0, "u"}, {0x01C4, "DZ"},
    {0x01C5, "Dz"}, {0x01C6, "dz"}, {0x01C7, "LJ"}, {0x01C8, "Lj"}, {0x01C9, "lj"},
    {0x01CA, "NJ"}, {0x01CB, "Nj"}, {0x01CC, "nj"}, {0x01CD, "A"}, {0x01CE, "a"}, {0x01CF, "I"},
    {0x01D0, "i"}, {0x01D1, "O"}, {0x01D2, "o"}, {0x01D3, "U"}, {0x01D4, "u"}, {0x01D5, "U"},
    {0x01D6, "u"}, {0x01D7, "U"}, {0x01D8, "u"}, {0x01D9, "U"}, {0x01DA, "u"}, {0x01DB, "U"},
    {0x01DC, "u"}, {0x01DE, "A"}, {0x01DF, "a"}, {0x01E0, "A"}, {0x01E1, "a"}, {0x01E6, "G"},
    {0x01E7, "g"}, {0x01E8, "K"}, {0x01E9, "k"}, {0x01EA, "O"}, {0x01EB, "o"}, {0x01EC, "O"},
    {0x01ED, "o"}, {0x01F0, "j"}, {0x01F1, "DZ"}, {0x01F2, "Dz"}, {0x01F3, "dz"}, {0x01F4, "G"},
    {0x01F5, "g"}, {0x01F8, "N"}, {0x01F9, "n"}, {0x01FA, "A"}, {0x01FB, "a"}, {0x0200, "A"},
    {0x0201, "a"}, {0x0202, "A"}, {0x0203, "a"}, {0x0204, "E"}, {0x0205, "e"}, {0x0206, "E"},
    {0x0207, "e"}, {0x0208, "I"}, {0x0209, "i"}, {0x020A, "I"}, {0x020B, "i"}, {0x020C, "O"},
    {0x020D, "o"}, {0x020E, "O"}, {0x020F, "o"}, {0x0210, "R"}, {0x0211, "r"}, {0x0212, "R"},
    {0x0213, "r"}, {0x0214, "U"}, {0x0215, "u"}, {0x0216, "U"}, {0x0217, "u"}, {0x0218, "S"},
    {0x0219, "s"}, {0x021A, "T"}, {0x021B, "t"}, {0x021E, "H"}, {0x021F, "h"}, {0x0226, "A"},
    {0x0227, "a"}, {0x0228, "E"}, {0x0229, "e"}, {0x022A, "O"}, {0x022B, "o"}, {0x022C, "O"},
    {0x022D, "o"}, {0x022E, "O"}, {0x022F, "o"}, {0x0230, "O"}, {0x0231, "o"}, {0x0232, "Y"},
    {0x0233, "y"}, {0x1E00, "A"}, {0x1E01, "a"}, {0x1E02, "B"}, {0x1E03, "b"}, {0x1E04, "B"},
    {0x1E05, "b"}, {0x1E06, "B"}, {0x1E07, "b"}, {0x1E08, "C"}, {0x1E09, "c"}, {0x1E0A, "D"},
    {0x1E0B, "d"}, {0x1E0C, "D"}, {0x1E0D, "d"}, {0x1E0E, "D"}, {0x1E0F, "d"}, {0x1E10, "D"},
    {0x1E11, "d"}, {0x1E12, "D"}, {0x1E13, "d"}, {0x1E14, "E"}, {0x1E15, "e"}, {0x1E16, "E"},
    {0x1E17, "e"}, {0x1E18, "E"}, {0x1E19, "e"}, {0x1E1A, "E"}, {0x1E1B, "e"}, {0x1E1C, "E"},
    {0x1E1D, "e"}, {0x1E1E, "F"}, {0x1E1F, "f"}, {0x1E20, "G"}, {0x1E21, "g"}, {0x1E22, "H"},
    {0x1E23, "h"}, {0x1E24, "H"}, {0x1E25, "h"}, {0x1E26, "H"}, {0x1E27, "h"}, {0x1E28, "H"},
    {0x1E29, "h"}, {0x1E2A, "H"}, {0x1E2B, "h"}, {0x1E2C, "I"}, {0x1E2D, "i"}, {0x1E2E, "I"},
    {0x1E2F, "i"}, {0x1E30, "K"}, {0x1E31, "k"}, {0x1E32, "K"}, {0x1E33, "k"}, {0x1E34, "K"},
    {0x1E35, "k"}, {0x1E36, "L"}, {0x1E37, "l"}, {0x1E38, "L"}, {0x1E39, "l"}, {0x1E3A, "L"},
    {0x1E3B, "l"}, {0x1E3C, "L"}, {0x1E3D, "l"}, {0x1E3E, "M"}, {0x1E3F, "m"}, {0x1E40, "M"},
    {0x1E41, "m"}, {0x1E42, "M"}, {0x1E43, "m"}, {0x1E44, "N"}, {0x1E45, "n"}, {0x1E46, "N"},
    {0x1E47, "n"}, {0x1E48, "N"}, {0x1E49, "n"}, {0x1E4A, "N"}, {0x1E4B, "n"}, {0x1E4C, "O"},
    {0x1E4D, "o"}, {0x1E4E, "O"}, {0x1E4F, "o"}, {0x1E50, "O"}, {0x1E51, "o"}, {0x1E52, "O"},
    {0x1E53, "o"}, {0x1E54, "P"}, {0x1E55, "p"}, {0x1E56, "P"}, {0x1E57, "p"}, {0x1E58, "R"},
    {0x1E59, "r"}, {0x1E5A, "R"}, {0x1E5B, "r"}, {0x1E5C, "R"}, {0x1E5D, "r"}, {0x1E5E, "R"},
    {0x1E5F, "r"}, {0x1E60, "S"}, {0x1E61, "s"}, {0x1E62, "S"}, {0x1E63, "s"}, {0x1E64, "S"},
    {0x1E65, "s"}, {0x1E66, "S"}, {0x1E67, "s"}, {0x1E68, "S"}, {0x1E69, "s"}, {0x1E6A, "T"},
    {0x1E6B, "t"}, {0x1E6C, "T"}, {0x1E6D, "t"}, {0x1E6E, "T"}, {0x1E6F, "t"}, {0x1E70, "T"},
    {0x1E71, "t"}, {0x1E72, "U"}, {0x1E73, "u"}, {0x1E74, "U"}, {0x1E75, "u"}, {0x1E76, "U"},
    {0x1E77, "u"}, {0x1E78, "U"}, {0x1E79, "u"}, {0x1E7A, "U"}, {0x1E7B, "u"}, {0x1E7C, "V"},
    {0x1E7D, "v"}, {0x1E7E, "V"}, {0x1E7F, "v"}, {0x1E80, "W"}, {0x1E81, "w"}, {0x1E82, "W"},
    {0x1E83, "w"}, {0x1E84, "W"}, {0x1E85, "w"}, {0x1E86, "W"}, {0x1E87, "w"}, {0x1E88, "W"},
    {0x1E89, "w"}, {0x1E8A, "X"}, {0x1E8B, "x"}, {0x1E8C, "X"}, {0x1E8D, "x"}, {0x1E8E, "Y"},
    {0x1E8F, "y"}, {0x1E90, "Z"}, {0x1E91, "z"}, {0x1E92, "Z"}, {0x1E93, "z"}, {0x1E94, "Z"},
    {0x1E95, "z"}, {0x1E96, "h"}, {0x1E97, "t"}, {0x1E98, "w"}, {0x1E99, "y"}, {0x1E9B, "s"},
    {0x1EA0, "A"}, {0x1EA1, "a"}, {0x1EA2, "A"}, {0x1EA3, "a"}, {0x1EA4, "A"}, {0x1EA5, "a"},
    {0x1EA6, "A"}, {0x1EA7, "a"}, {0x1EA8, "A"}, {0x1EA9, "a"}, {0x1EAA, "A"}, {0x1EAB, "a"},
    {0x1EAC, "A"}, {0x1EAD, "a"}, {0x1EAE, "A"}, {0x1EAF, "a"}, {0x1EB0, "A"}, {0x1EB1, "a"},
    {0x1EB2, "A"}, {0x1EB3, "a"}, {0x1EB4, "A"}, {0x1EB5, "a"}, {0x1EB6, "A"}, {0x1EB7, "a"},
    {0x1EB8, "E"}, {0x1EB9, "e"}, {0x1EBA, "E"}, {0x1EBB, "e"}, {0x1EBC, "E"}, {0x1EBD, "e"},
    {0x1EBE, "E"}, {0x1EBF, "e"}, {0x1EC0, "E"}, {0x1EC1, "e"}, {0x1EC2, "E"}, {0x1EC3, "e"},
    {0x1EC4, "E"}, {0x1EC5, "e"}, {0x1EC6, "E"}, {0x1EC7, "e"}, {0x1EC8, "I"}, {0x1EC9, "i"},
    {0x1ECA, "I"}, {0x1ECB, "i"}, {0x1ECC, "O"}, {0x1ECD, "o"}, {0x1ECE, "O"}, {0x1ECF, "o"},
    {0x1ED0, "O"}, {0x1ED1, "o"}, {0x1ED2, "O"}, {0x1ED3, "o"}, {0x1ED4, "O"}, {0x1ED5, "o"},
    {0x1ED6, "O"}, {0x1ED7, "o"}, {0x1ED8, "O"}, {0x1ED9, "o"}, {0x1EDA, "O"}, {0x1EDB, "o"},
    {0x1EDC, "O"}, {0x1EDD, "o"}, {0x1EDE, "O"}, {0x1EDF, "o"}, {0x1EE0, "O"}, {0x1EE1, "o"},
    {0x1EE2, "O"}, {0x1EE3, "o"}, {0x1EE4, "U"}, {0x1EE5, "u"}, {0x1EE6, "U"}, {0x1EE7, "u"},
    {0x1EE8, "U"}, {0x1EE9, "u"}, {0x1EEA, "U"}, {0x1EEB, "u"}, {0x1EEC, "U"}, {0x1EED, "u"},
    {0x1EEE, "U"}, {0x1EEF, "u"}, {0x1EF0, "U"}, {0x1EF1, "u"}, {0x1EF2, "Y"}, {0x1EF3, "y"},
    {0x1EF4, "Y"}, {0x1EF5, "y"}, {0x1EF6, "Y"}, {0x1EF7, "y"}, {0x1EF8, "Y"}, {0x1EF9, "y"},
    {0x2102, "C"}, {0x210A, "g"}, {0x210B, "H"}, {0x210C, "H"}, {0x210D, "H"}, {0x210E, "h"},
    {0x2110, "I"}, {0x2111, "I"}, {0x2112, "L"}, {0x2113, "l"}, {0x2115, "N"}, {0x2116, "No"},
    {0x2119, "P"}, {0x211A, "Q"}, {0x211B, "R"}, {0x211C, "R"}, {0x211D, "R"}, {0x2120, "SM"},
    {0x2121, "TEL"}, {0x2122, "TM"}, {0x2124, "Z"}, {0x2128, "Z"}, {0x212A, "K"}, {0x212B, "A"},
    {0x212C, "B"}, {0x212D, "C"}, {0x212F, "e"}, {0x2130, "E"}, {0x2131, "F"}, {0x2133, "M"},
    {0x2134, "o"}, {0x2139, "i"}, {0x213B, "FAX"}, {0x2145, "D"}, {0x2146, "d"}, {0x2147, "e"},
    {0x2148, "i"}, {0x2149, "j"}, {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"},
    {0xFB03, "ffi"}, {0xFB04, "ffl"}, {0xFB05, "st"}, {0xFB06, "st"},
});
// clang-format on

static_assert(sorted(kMarkForms) && sorted(kMoreMarkForms) && sorted(kLetterForms));

// Finds the row for a character by binary search, which gives right answers only on rows sorted by
// character. The pointer leads into the table itself, so it stays valid as long as the table does.
// Null means there is no row, which is different from a row with an empty text: that one is a
// match and makes the character vanish.
template <std::size_t N>
const Form* formOf(const std::array<Form, N>& rows, char32_t ch) {
  const auto it = std::lower_bound(rows.begin(), rows.end(), ch,
                                   [](const Form& f, char32_t c) { return f.ch < c; });
  // lower_bound stops at the first row that is not less than the character, which need not be a
  // match. Looking for U+00AA in the marks lands on the row for U+00AD, so the equality test is
  // what turns that into null. The end test has to come first, since past the last row there is
  // nothing to read.
  return it != rows.end() && it->ch == ch ? &*it : nullptr;
}

// Covers the codes below the space, then DEL and the block U+0080 to U+009F in one range, as they
// adjoin.
bool control(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }
// Tests whole blocks of marks that attach to the character before them. The last range, U+FE00 to
// U+FE0F, holds variation selectors, which are just as invisible alone. With these dropped, a
// letter typed as "a" plus a separate accent comes out as plain "a".
bool combining(char32_t ch) {
  return (ch >= 0x0300 && ch <= 0x036F) || (ch >= 0x1AB0 && ch <= 0x1AFF) ||
         (ch >= 0x1DC0 && ch <= 0x1DFF) || (ch >= 0x20D0 && ch <= 0x20FF) ||
         (ch >= 0xFE20 && ch <= 0xFE2F) || (ch >= 0xFE00 && ch <= 0xFE0F);
}

}  // namespace

// The first step that knows the character decides, so the order of the steps is part of the
// result. The return value may be empty, one byte or several, and callers must append it as a
// string rather than count on one byte per character.
std::string typedForm(char32_t ch) {
  // Printable ASCII has the same codes in code page 437, so it needs no lookup.
  if (ch >= 0x20 && ch < 0x7F) return std::string(1, static_cast<char>(ch));
  if (control(ch) || combining(ch)) return {};
  // The marks first: the no-break space has a byte of its own, but shows and
  // is taken as a space.
  for (const Form* f : {formOf(kMarkForms, ch), formOf(kMoreMarkForms, ch)})
    if (f) return f->text;
  // Asked before the letter table, so that a letter with a byte of its own keeps its accent: é
  // becomes the byte 0x82 and not "e". A result of zero or less counts as no byte and leaves the
  // character to the steps below.
  const int b = unicodeToCp437(ch);
  if (b > 0) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (byte >= 0x20 && byte != 0x7F) return std::string(1, static_cast<char>(byte));
    return std::string(1, cp437ToAscii(byte));
  }
  // Stops at U+200A because the zero-width characters from U+200B on have rows with an empty text
  // among the marks, and were handled there.
  if (ch >= 0x2000 && ch <= 0x200A) return " ";  // the typographic spaces
  if (const Form* f = formOf(kLetterForms, ch)) return f->text;
  // The full-width forms run in the same order as ASCII, a fixed distance away: U+FF01 less 0xFEE0
  // is 0x21, "!", and U+FF5E gives 0x7E, "~".
  if (ch >= 0xFF01 && ch <= 0xFF5E) return std::string(1, static_cast<char>(ch - 0xFEE0));
  return "?";
}

// Decodes in one pass. Each round of the loop takes at least one byte, whatever the input, so it
// ends on malformed text as well.
std::string typedTextFromUtf8(std::string_view s) {
  std::string out;
  // A starting size, not a limit: the two bytes of U+00A9 become the three of "(C)", and the
  // string then grows by itself.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // Where plain char is signed, bytes from 0x80 up are negative and would pass the ASCII test
    // below; the cast prevents that.
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      // As typedForm has it: printable ASCII is itself, a control is dropped.
      if (lead >= 0x20 && lead != 0x7F) out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // The number of continuation bytes the lead byte calls for, or -1 if it cannot begin a
    // character. That covers stray continuation bytes (0x80 to 0xBF), 0xC0 and 0xC1, which could
    // begin only overlong forms, and 0xF5 and up, which would lie past U+10FFFF.
    const int extra = lead < 0x80                    ? 0
                      : lead >= 0xC2 && lead <= 0xDF ? 1
                      : lead >= 0xE0 && lead <= 0xEF ? 2
                      : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                     : -1;
    if (extra < 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte; each continuation byte then adds six more. For é,
    // sent as C3 A9, the lead gives 3, and 3 shifted by six with 0x29 added is 0xE9.
    char32_t ch = extra == 0   ? lead
                  : extra == 1 ? lead & 0x1Fu
                  : extra == 2 ? lead & 0x0Fu
                               : lead & 0x07u;
    // Counts the bytes taken, the lead included, so it is also the distance to move on at the end
    // of the round.
    int k = 1;
    for (; k <= extra && i + k < s.size(); ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      // The byte that breaks the sequence is not taken, and is read afresh as the next lead. E2 82
      // 41 therefore gives "?" and then "A", so a damaged character does not swallow the good one
      // after it.
      if ((next & 0xC0) != 0x80) break;
      ch = ch << 6 | (next & 0x3Fu);
    }
    // A cut, overlong or surrogate sequence, or one past U+10FFFF, is one "?"
    // for the bytes it took.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // The least value is looked up by the number of continuation bytes. E0 80 80 decodes to 0,
    // below 0x800, and is refused as overlong; ED A0 80 gives the surrogate 0xD800; F4 90 80 80
    // gives 0x110000, past the end.
    const bool whole =
        k == extra + 1 && ch >= kLeast[extra] && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
    out += whole ? typedForm(ch) : "?";
    i += static_cast<std::size_t>(k);
  }
  return out;
}

// Works in two passes, and the escape sequences must go first: the decoder drops just the ESC
// byte, so an up arrow would leave "[A" in the text. Working on raw bytes cannot cut a character
// in two, because the bytes of a multi-byte UTF-8 character are all 0x80 or higher and none can
// equal ESC.
std::string typedTextFromTerminalLine(std::string_view line) {
  constexpr char kEscape = '\x1B';
  // The bounds passed in all lie below 0x80, so a byte of a multi-byte character falls outside
  // them whether char is signed or not.
  auto within = [](char c, char low, char high) { return c >= low && c <= high; };
  std::string kept;
  kept.reserve(line.size());
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != kEscape) {
      kept.push_back(line[i++]);
      continue;
    }
    ++i;
    // Ctrl with the right arrow commonly arrives as ESC [ 1 ; 5 C: the first loop skips "1;5", the
    // second finds nothing, and "C" is taken as the final byte.
    if (i < line.size() && line[i] == '[') {
      // Parameter bytes, then intermediate bytes, then the final byte.
      ++i;
      while (i < line.size() && within(line[i], 0x30, 0x3F)) ++i;
      while (i < line.size() && within(line[i], 0x20, 0x2F)) ++i;
      // If the line ends early or another byte stands here, the sequence ends without a final
      // byte. That other byte is not skipped: the outer loop keeps it as text, or begins a new
      // sequence if it is ESC.
      if (i < line.size() && within(line[i], 0x40, 0x7E)) ++i;
    } else if (i < line.size() && line[i] == 'O') {
      ++i;
      // Takes one byte at most, so ESC O P goes whole, while an é after ESC O stays in the text.
      if (i < line.size() && within(line[i], 0x40, 0x7E)) ++i;
    }
    // Any other escape is a lone control byte, dropped with the others.
  }
  // Control bytes copied above, such as a carriage return at the end of the line, are dropped in
  // this step.
  return typedTextFromUtf8(kept);
}

}  // namespace mervo::platform
