// Test helpers: a terminal that keeps every grid it was shown, and the
// fake services wired to it, so a test can look at each screen a program
// showed before a key wait.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "records/bot_profile.h"
#include "records/profile_file.h"
#include "tests/support/frames.h"
#include "tests/support/screen_text.h"

namespace mervo::testing {

class RecordingTerminal : public platform::FakeTerminal {
 public:
  using FakeTerminal::FakeTerminal;
  void present(const platform::CellGrid& grid, int row, int col, bool visible) override {
    grids.push_back(grid);
    FakeTerminal::present(grid, row, col, visible);
  }
  std::vector<platform::CellGrid> grids;
};

struct RecordingServices {
  platform::FakeServices f;
  RecordingTerminal terminal{&f.clock};
  platform::ScreenConsole console{terminal};
  platform::Services services{console, f.clock, f.random, f.speaker, f.files, f.search, f.runner};

  platform::Screen& screen() { return console.screen(); }
  void profile(const std::string& bot, const std::string& master) {
    BotProfile p;
    p.botName = bot;
    p.botAge = 3;
    p.masterName = master;
    p.masterAge = 30;
    records::writeProfile(f.files, p);
  }
  void mode(const std::string& word) { records::writeModeWord(f.files, word); }
};

// A whole text screen as it is meant to look: blank cells in the colours a
// fresh screen has, and the texts put on it.
struct ExpectedScreen {
  platform::CellGrid grid{platform::Screen::kRows, platform::Screen::kCols};

  // Row and column from 1; the text must fit on the row.
  ExpectedScreen& put(int row, int col, std::string_view text, int fg, int bg = 0) {
    for (std::size_t i = 0; i < text.size(); ++i)
      grid.at(row - 1, col - 1 + static_cast<int>(i)) =
          platform::Cell{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(fg),
                         static_cast<std::uint8_t>(bg)};
    return *this;
  }
};

// The cells where two grids differ (at most a few, rows and columns from 1),
// empty when they are alike, so that a stray cell anywhere shows by name.
inline std::string gridDifferences(const platform::CellGrid& expected,
                                   const platform::CellGrid& actual) {
  if (expected.rows() != actual.rows() || expected.cols() != actual.cols()) return "sizes differ";
  auto cell = [](std::ostream& out, const platform::Cell& c) {
    out << "'" << static_cast<char>(c.ch) << "' fg " << int{c.fg} << " bg " << int{c.bg};
  };
  std::ostringstream out;
  int shown = 0;
  for (int r = 0; r < expected.rows(); ++r)
    for (int c = 0; c < expected.cols(); ++c) {
      if (expected.at(r, c) == actual.at(r, c) || ++shown > 6) continue;
      out << r + 1 << "," << c + 1 << ": wanted ";
      cell(out, expected.at(r, c));
      out << ", got ";
      cell(out, actual.at(r, c));
      out << "\n";
    }
  if (shown > 6) out << shown - 6 << " more\n";
  return out.str();
}

}  // namespace mervo::testing
