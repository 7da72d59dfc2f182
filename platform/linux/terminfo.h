// The terminal's entry in the terminfo database, read through libtinfo
// alone: its strings, flags and numbers by their terminfo names.
#pragma once

#include <string>

namespace mervo::platform {

// Loads the entry of $TERM for the terminal on fd; false when there is
// none.
bool loadTerminfo(int fd);
// The capability's string with its padding ("$<5>") left out; "" when the
// terminal has none.
std::string terminfoString(const char* name);
// The string with its parameters filled in; "" when missing.
std::string terminfoWith(const char* name, int a, int b = 0);
bool terminfoFlag(const char* name);
// -1 when missing.
int terminfoNumber(const char* name);

}  // namespace mervo::platform
