// mervo started in a fresh folder and driven at its prompts, for the
// end-to-end tests that talk to it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/e2e/harness.h"

namespace mervo::e2e {

inline bool atTurnPrompt(PtySession& s) {
  for (int r = 1; r <= s.rows(); ++r)
    if (s.rowTrimmed(r) == "<You>") return true;
  return false;
}

struct ChatSession {
  TempFolder dir;
  std::optional<PtySession> s;

  // Writes the profile (and any other files first), starts mervo, answers
  // the name prompt and waits for the first turn's prompt.
  ::testing::AssertionResult start(const std::string& profile, const std::string& name = "Bob") {
    dir.write("botsetup", profile);
    s.emplace(MERVO_BIN, dir.path());
    if (!s->waitFor("** First name: ")) return ::testing::AssertionFailure() << s->screenUtf8();
    s->sendLine(name);
    return backAtPrompt();
  }

  // Types a line at the prompt; the screen it leads to is the caller's.
  ::testing::AssertionResult type(const std::string& text) {
    s->send(text);
    if (!s->waitFor("<You> " + text))
      return ::testing::AssertionFailure() << "no echo of " << text << "\n" << s->screenUtf8();
    s->send("\r");
    return ::testing::AssertionSuccess();
  }

  // Types a line and waits for the next turn screen.
  ::testing::AssertionResult say(const std::string& text) {
    auto typed = type(text);
    if (!typed) return typed;
    return backAtPrompt(text);
  }

  ::testing::AssertionResult backAtPrompt(const std::string& typed = "") {
    bool next = s->waitUntil([&] { return (typed.empty() || !s->shows("<You> " + typed)) && atTurnPrompt(*s); });
    if (!next) return ::testing::AssertionFailure() << "no turn prompt\n" << s->screenUtf8();
    return ::testing::AssertionSuccess();
  }

  // The bot's line on the turn screen, wrapped rows joined.
  std::string botLine() {
    std::string line = s->rowTrimmed(7);
    if (line.size() >= 80) line += s->rowTrimmed(8);
    return line;
  }

  // Says "exit" and lets the farewell run out: the process must end by itself.
  ::testing::AssertionResult leave() {
    s->sendLine("exit");
    if (!s->waitFor("Unloading Mervo...")) return ::testing::AssertionFailure() << s->screenUtf8();
    s->send(" ");
    std::optional<int> status = s->waitExit();
    if (!status) return ::testing::AssertionFailure() << "mervo did not end\n" << s->screenUtf8();
    if (*status != 0) return ::testing::AssertionFailure() << "exit status " << *status;
    return ::testing::AssertionSuccess();
  }
};

}  // namespace mervo::e2e
