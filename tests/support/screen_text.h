// Screen text as the tests compare it: rows without their trailing spaces,
// so an expected row is written as it reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace mervo::testing {

// Empty, or spaces only.
inline bool blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

inline std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The text as a row of the given width holds it, padded with spaces.
inline std::string padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

// The grid's rows from top to bottom (index 0 is row 1), each trimmed.
inline std::vector<std::string> trimmedRows(const platform::CellGrid& grid) {
  std::vector<std::string> rows;
  for (int r = 0; r < grid.rows(); ++r) rows.push_back(trimmed(grid.rowText(r)));
  return rows;
}

}  // namespace mervo::testing
