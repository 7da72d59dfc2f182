// The decimal form of numbers, in files and on screen. It is the same in
// every locale: the point is always ".".
#pragma once

#include <string>

namespace mervo::records {

// A minus sign for negative values, whole values without a point, fractions
// with at most 7 significant digits and no leading zero (one half is ".5").
std::string formatNumber(float value);

// The form numbers take on screen: a leading space when not negative, and a
// trailing space (" 5 ", "-3 ").
std::string screenNumber(float value);
// A count or an index in the same form.
std::string screenNumber(int count);

// Rounds to the nearest integer, halves to even, as indexes and colour
// numbers are rounded where they are used.
int roundHalfEven(float value);

// The one way a number read from a file becomes a count or an index: rounded
// as above (NaN as 0) and clamped to lowest..highest, so no file value is an
// out-of-range conversion or an index past a table.
int clampedInt(float value, int lowest, int highest);

// Parses the leading decimal number of a text ("", "abc" give 0); answers
// false when the text holds anything but one number and spaces, or a number
// beyond the range of a single-precision value.
bool parseNumber(const std::string& text, float& value);

}  // namespace mervo::records
