// A chat state on the fakes, ready for commands: a profile, a user, and
// helpers to fill the tables, script picks and read the screens.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chat/chat.h"
#include "platform/fakes/fakes.h"
#include "state/chat_state.h"
#include "tests/support/picks.h"
#include "tests/support/screen_text.h"

namespace mervo::testing {

using platform::ScriptedRandom;

struct CommandWorld {
  platform::FakeServices f;
  ChatState st{f.services};

  CommandWorld() {
    st.profile = BotProfile{"tom", 3, "ann", 30, 0, 10};
    st.run.userName = "bob";
    st.run.lastTime = "09:08:07";
    st.run.lastDate = "01-02-2025";
  }

  // Carries out one line as the reply engine hands it over.
  // Answers the exit status when the command ended the chat.
  std::optional<int> run(const std::string& line) {
    st.turn.inputLine = line;
    return carryOutCommand(st);
  }

  void picks(std::initializer_list<float> u) { f.random.add(u); }
  // Keys: a whole line, or one key for a wait.
  void type(const std::string& line) { f.terminal.typeLine(line); }
  void key() { f.terminal.press('k'); }

  // Fill a table with entries 1 to n in place of what it held.
  void addFacts(int n) {
    st.memory.learn.clear();
    for (int i = 1; i <= n; ++i)
      st.memory.learn.add("s" + std::to_string(i), "d" + std::to_string(i));
  }
  void addPairs(int n) {
    st.memory.sterm.clear();
    for (int i = 1; i <= n; ++i)
      st.memory.sterm.add("t" + std::to_string(i), "r" + std::to_string(i));
  }
  void addHistory(int n) {
    for (int i = 1; i <= n; ++i) {
      st.memory.userHistory.append("u" + std::to_string(i));
      st.memory.botHistory.append("b" + std::to_string(i));
    }
  }
  bool hasFile(const std::string& name) { return f.files.files.count(name) > 0; }

  // The current screen, rows 1 to 25 with trailing spaces trimmed.
  std::string row(int r) { return trimmed(f.screen().rowText(r)); }
  int fg(int r, int c = 1) { return f.screen().cell(r, c).fg; }
  std::vector<std::string> rows() { return trimmedRows(f.screen().grid()); }
  // The row (from 1) that reads exactly text, or 0.
  int rowOf(const std::string& text) {
    auto all = rows();
    auto it = std::find(all.begin(), all.end(), text);
    return it == all.end() ? 0 : static_cast<int>(it - all.begin()) + 1;
  }

  // With keepScreens: the screens shown at each read of a key, as rows.
  void keepScreens() { f.terminal.keepScreens = true; }
  std::vector<std::string> shownAt(std::size_t read) {
    return trimmedRows(f.terminal.screens.at(read));
  }
  static bool contains(const std::vector<std::string>& rows, const std::string& text) {
    return std::find(rows.begin(), rows.end(), text) != rows.end();
  }
  // The rows from the first row that reads `from`, up to the last non-empty row.
  std::vector<std::string> rowsFrom(const std::string& from) {
    auto all = rows();
    auto begin = std::find(all.begin(), all.end(), from);
    auto end = all.end();
    while (end != begin && (end - 1)->empty()) --end;
    return {begin, end};
  }
};

struct CommandFixture : ::testing::Test, CommandWorld {};

}  // namespace mervo::testing
