#include "records/lower_case.h"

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

}  // namespace mervo
