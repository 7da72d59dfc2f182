#include "records/number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mervo::memory {

std::string formatNumber(float value) {
  if (std::isnan(value)) return "0";
  if (value == 0.0f) return "0";
  if (std::floor(value) == value && std::fabs(value) < 1e7f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
    return buf;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  std::string s = buf;
  // Trailing zeros of the fraction go; "%G" already drops them, but not
  // before an exponent on every libc.
  auto e = s.find('E');
  std::string mant = e == std::string::npos ? s : s.substr(0, e);
  std::string exp = e == std::string::npos ? "" : s.substr(e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (mant.rfind("0.", 0) == 0) mant.erase(0, 1);
  else if (mant.rfind("-0.", 0) == 0) mant.erase(1, 1);
  if (!exp.empty()) {
    // E+07 as E+07, E-05 as E-05: two exponent digits at least.
    char sign = exp.size() > 1 ? exp[1] : '+';
    std::string digits = exp.substr(2);
    while (digits.size() > 2 && digits.front() == '0') digits.erase(0, 1);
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

std::string screenNumber(int count) { return screenNumber(static_cast<float>(count)); }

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
  while (*begin == ' ' || *begin == '\t') ++begin;
  if (*begin == '\0') {
    value = 0;
    return true;
  }
  char* end = nullptr;
  float v = std::strtof(begin, &end);
  if (end == begin) {
    value = 0;
    return false;
  }
  // strtof accepts forms we never write (hex, inf, nan); refuse them.
  for (const char* p = begin; p < end; ++p)
    if (!std::strchr("0123456789.+-eE", *p)) {
      value = 0;
      return false;
    }
  while (*end == ' ' || *end == '\t') ++end;
  value = std::isfinite(v) ? v : 0.0f;
  return *end == '\0';
}

}  // namespace mervo::memory
