#include "records/lower_case.h"

namespace mervo {

void lowerCase(std::string& text) {
  // Branch-free, so that the compiler changes many bytes at a time.
  for (char& c : text)
    c = static_cast<char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 'a' - 'A' : 0));
}

std::string lowerCased(std::string_view text) {
  std::string s(text);
  lowerCase(s);
  return s;
}

}  // namespace mervo
