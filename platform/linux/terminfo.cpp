/*
 * Reads the terminfo entry that loadTerminfo makes current, so that call must succeed before the
 * others; strings come back as copies without padding.
 */
#include "platform/linux/terminfo.h"

#include <cstring>

// Last: term.h defines short macros (lines, columns, bell) for every
// capability.
#include <term.h>

namespace mervo::platform {

namespace {

// tigetstr answers null for a missing capability and -1 for a name that is no string capability.
bool present(const char* text) {
  return text != nullptr && text != reinterpret_cast<const char*>(-1);
}

std::string withoutPadding(const char* text) {
  std::string out;
  if (!present(text)) return out;
  for (const char* c = text; *c; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      // An unclosed "$<" stays as text; otherwise the loop steps on past ">", so "a$<5>b" gives
      // "ab".
      if (const char* close = std::strchr(c, '>')) {
        c = close;
        continue;
      }
    }
    out += *c;
  }
  return out;
}

}  // namespace

bool loadTerminfo(int fd) {
  // Given a null err, setupterm would print a message and exit on failure.
  int err = 0;
  return ::setupterm(nullptr, fd, &err) == 0;
}

std::string terminfoString(const char* name) { return withoutPadding(::tigetstr(name)); }

std::string terminfoWith(const char* name, int a, int b) {
  const char* text = ::tigetstr(name);
  if (!present(text)) return {};
  return withoutPadding(::tiparm(text, a, b));
}

// tigetflag's -1, for a name that is no flag, also counts as false.
bool terminfoFlag(const char* name) { return ::tigetflag(name) > 0; }

int terminfoNumber(const char* name) {
  const int n = ::tigetnum(name);
  // Folds tigetnum's -2 (not a numeric capability) into -1.
  return n >= 0 ? n : -1;
}

}  // namespace mervo::platform
