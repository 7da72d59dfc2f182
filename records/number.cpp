#include "records/number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace mervo::records {

// The forms below are those of the C locale, made without it: files and
// typed numbers keep "." as the point whatever locale the screen uses.
std::string formatNumber(float value) {
  if (std::isnan(value)) return "0";
  if (value == 0.0f) return "0";
  // No reader takes "inf": an infinity is written as the largest value.
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  char buf[48];
  const double v = static_cast<double>(value);
  const bool whole = std::floor(value) == value && std::fabs(value) < 1e7f;
  // A whole number below 1e7 is exact as an integer, and much quicker so.
  const auto done = whole ? std::to_chars(buf, buf + sizeof buf, static_cast<long>(value))
                          : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  std::string s(buf, done.ptr);
  if (whole) return s;
  auto e = s.find('e');
  std::string mant = e == std::string::npos ? s : s.substr(0, e);
  std::string exp = e == std::string::npos ? "" : s.substr(e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (mant.rfind("0.", 0) == 0)
    mant.erase(0, 1);
  else if (mant.rfind("-0.", 0) == 0)
    mant.erase(1, 1);
  if (!exp.empty()) {
    // E+07 as E+07, E-05 as E-05: two exponent digits at least.
    char sign = exp.size() > 1 ? exp[1] : '+';
    std::string digits = exp.substr(2);
    while (digits.size() > 2 && digits.front() == '0') digits.erase(0, 1);
    while (digits.size() < 2) digits.insert(digits.begin(), '0');
    exp = std::string("E") + sign + digits;
  }
  return mant + exp;
}

std::string screenNumber(float value) {
  std::string s = formatNumber(value);
  if (!(value < 0.0f)) s.insert(s.begin(), ' ');
  s.push_back(' ');
  return s;
}

std::string screenNumber(int count) {
  // A count that a float holds exactly, as the float form writes it.
  if (count <= -10000000 || count >= 10000000) return screenNumber(static_cast<float>(count));
  char buf[16];
  char* at = buf;
  if (count >= 0) *at++ = ' ';
  at = std::to_chars(at, buf + sizeof buf - 1, count).ptr;
  *at++ = ' ';
  return std::string(buf, at);
}

int roundHalfEven(float value) {
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(static_cast<double>(value));
  if (r > 2e9) return 2000000000;
  if (r < -2e9) return -2000000000;
  return static_cast<int>(r);
}

int clampedInt(float value, int lowest, int highest) {
  const int n = roundHalfEven(value);
  return n < lowest ? lowest : n > highest ? highest : n;
}

bool parseNumber(const std::string& text, float& value) {
  const char* begin = text.c_str();
  const char* const last = begin + text.size();
  while (begin < last && (*begin == ' ' || *begin == '\t')) ++begin;
  if (begin == last) {
    value = 0;
    return true;
  }
  // A plus sign is taken as a C reader takes it; from_chars knows none.
  const char* digits = begin;
  if (*digits == '+' && digits + 1 < last && digits[1] != '-' && digits[1] != '+') ++digits;
  float v = 0;
  const auto [end, error] = std::from_chars(digits, last, v, std::chars_format::general);
  if (end == digits) {
    value = 0;
    return false;
  }
  // The reader knows forms we never write (inf, nan); refuse them.
  for (const char* p = digits; p < end; ++p)
    if (!std::strchr("0123456789.+-eE", *p)) {
      value = 0;
      return false;
    }
  // A number too large (or too small) for a single-precision value is no
  // number to take: 1e39 would otherwise become 0.
  if (error != std::errc() || !std::isfinite(v)) {
    value = 0;
    return false;
  }
  value = v;
  const char* rest = end;
  while (rest < last && (*rest == ' ' || *rest == '\t')) ++rest;
  return rest == last;
}

}  // namespace mervo::records
