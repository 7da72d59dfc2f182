/*
 * Folds ASCII letters byte by byte, independent of the locale, and tests for substrings, refusing
 * an empty line before searching.
 */
#include "replies/text.h"

namespace mervo {

void lowerCase(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string lowerCased(std::string_view text) {
  std::string s(text);
  lowerCase(s);
  return s;
}

bool occurs(std::string_view line, std::string_view key) {
  return !line.empty() && line.find(key) != std::string_view::npos;
}

}  // namespace mervo
