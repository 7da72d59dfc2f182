// A chat state on the fakes, with helpers for the files a run starts from.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat.h"
#include "platform/fakes/fakes.h"
#include "platform/line_form.h"
#include "tests/support/picks.h"
#include "tests/support/screen_text.h"

namespace mervo::testing {

using platform::ScriptedRandom;

// A chat state on the fakes; ChatFixture is the same as a test fixture.
struct ChatWorld {
  platform::FakeServices f;
  ChatState st{f.services};

  void writeProfile(const std::string& record = "\"Tom\",3,\"ann\",30,0,0") {
    f.files.files["botsetup"] = record + "\r\n";
  }
  // A history file of n pairs "b<i>" / "u<i>" with the given time and date.
  void writeHistory(const std::string& user, int n, const std::string& time = "09:08:07",
                    const std::string& date = "01-02-2025") {
    std::string h;
    for (int i = 1; i <= n; ++i)
      h += "\"b" + std::to_string(i) + "\",\"u" + std::to_string(i) + "\"," + std::to_string(n) +
           ",\"" + time + "\",\"" + date + "\"\r\n";
    f.files.files[user + ".h"] = h;
  }
  void picks(std::initializer_list<float> u) { f.random.add(u); }
  std::string row(int r) { return f.screen().rowText(r); }
  // The row's text without its trailing spaces.
  std::string rowTrimmed(int r) { return trimmed(row(r)); }
  // The rows of the screen from top to bottom, trailing spaces trimmed.
  std::vector<std::string> rows() { return trimmedRows(f.screen().grid()); }
};

struct ChatFixture : ::testing::Test, ChatWorld {};

// Standard input and output of the line form, as strings. Past its lines the
// input ends, or a signal comes; a program that reads on and on past the end
// gets ScriptExhausted.
struct ScriptedLines : platform::LineDevice {
  void write(std::string_view bytes) override { out += bytes; }
  void flush() override { sent = out; }
  void writeProblem(std::string_view line) override { err += line; }
  std::optional<std::string> readLine(std::size_t maxBytes) override {
    if (lines.empty()) {
      if (signalAtEnd) throw platform::Interrupted{};
      if (++readsPastEnd > 10) throw platform::ScriptExhausted("read on past the end of input");
      return std::nullopt;
    }
    std::string line = lines.front().substr(0, maxBytes);
    lines.pop_front();
    lastRead = line;
    return line;
  }
  bool typedAtTerminal() override { return typed; }
  bool echoedWithOutput() override { return false; }
  // Whether the input has paused is the test's to say; every look is noted
  // with the line read last.
  bool inputPaused() override {
    looksAfter.push_back(lastRead);
    return pauses;
  }

  std::deque<std::string> lines;
  bool pauses = false;
  std::string lastRead;
  std::vector<std::string> looksAfter;
  bool typed = false;  // by a person at a terminal, not sent by a program
  bool signalAtEnd = false;
  int readsPastEnd = 0;
  std::string out, err;
  std::string sent;  // what out held at the latest flush
};

// A chat state whose console is the line form (plain mode) over the fakes.
struct PlainChatWorld {
  platform::FakeServices f;
  ScriptedLines lines;
  platform::LineForm form{lines, platform::Charset::utf8};
  platform::LineConsole console{f.terminal, form};
  platform::Services services{console, f.clock, f.random, f.speaker, f.files, f.search, f.runner};
  ChatState st{services};
};

}  // namespace mervo::testing
