// Test helpers: a terminal that keeps every grid it was shown, and the
// fake services wired to it, so a test can look at each screen a program
// showed before a key wait.
#pragma once

#include <string>
#include <vector>

#include "chat/bot_profile.h"
#include "memory/profile_file.h"
#include "platform/fakes.h"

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
  platform::Console console{terminal};
  platform::Services services{console,    f.clock,  f.random, f.speaker,
                              f.files,    f.search, f.runner, f.process};

  platform::Screen& screen() { return console.screen(); }
  void profile(const std::string& bot, const std::string& master) {
    BotProfile p;
    p.botName = bot;
    p.botAge = 3;
    p.masterName = master;
    p.masterAge = 30;
    memory::writeProfile(f.files, p);
  }
  void mode(const std::string& word) { memory::writeModeWord(f.files, word); }
};

inline std::string padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

}  // namespace mervo::testing
