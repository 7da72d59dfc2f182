// Small text helpers shared by the reply engine and the commands.
#pragma once

#include <string>
#include <string_view>

namespace mervo {

// Lower-cases the letters A to Z in place; every other byte stays as it is.
void lowerCase(std::string& text);

// The same, on a copy.
std::string lowerCased(std::string_view text);

// The substring test of the keyword rules: the key occurs anywhere in the
// line, also inside a longer word. An empty line contains nothing; an empty
// key occurs in every non-empty line.
bool occurs(std::string_view line, std::string_view key);

}  // namespace mervo
