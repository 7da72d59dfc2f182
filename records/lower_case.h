// The lower-casing every program applies to names and typed words.
#pragma once

#include <string>
#include <string_view>

namespace mervo {

// Lower-cases the letters A to Z in place; every other byte stays as it is.
void lowerCase(std::string& text);

// The same, on a copy.
std::string lowerCased(std::string_view text);

}  // namespace mervo
