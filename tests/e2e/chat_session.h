// mervo driven at its prompts, for the end-to-end tests that talk to it.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <optional>
#include <string>

#include "tests/e2e/harness.h"

namespace mervo::e2e {

// A signal that ends the chat, as it comes: typed at the terminal (keys), or
// sent with kill when keys is empty; SIGHUP as the terminal's hang-up.
struct EndingSignal {
  const char* name;
  int number;
  std::string keys;
};

inline const EndingSignal kEndingSignals[] = {
    {"SIGTERM", SIGTERM, ""},
    {"SIGINT", SIGINT, "\x03"},
    {"SIGQUIT", SIGQUIT, "\x1c"},
    {"SIGHUP", SIGHUP, ""},
};

inline void deliver(PtySession& s, const EndingSignal& sig) {
  if (sig.number == SIGHUP)
    s.hangUp();
  else if (!sig.keys.empty())
    s.send(sig.keys);
  else
    s.signal(sig.number);
}

// No core file from Ctrl-\ in the test folder.
inline void noCoreFiles() {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

inline bool atTurnPrompt(PtySession& s) {
  for (int r = 1; r <= s.rows(); ++r)
    if (s.rowTrimmed(r) == "<You>") return true;
  return false;
}

// Waits for the turn screen after a typed line: its echo gone, a fresh prompt.
inline ::testing::AssertionResult backAtPrompt(PtySession& s, const std::string& typed = "") {
  bool next =
      s.waitUntil([&] { return (typed.empty() || !s.shows("<You> " + typed)) && atTurnPrompt(s); });
  if (!next) return ::testing::AssertionFailure() << "no turn prompt\n" << s.screenUtf8();
  return ::testing::AssertionSuccess();
}

// Types a line at the prompt; the screen it leads to is the caller's.
inline ::testing::AssertionResult type(PtySession& s, const std::string& text) {
  s.send(text);
  if (!s.waitFor("<You> " + text))
    return ::testing::AssertionFailure() << "no echo of " << text << "\n" << s.screenUtf8();
  s.send("\r");
  return ::testing::AssertionSuccess();
}

// Types a line and waits for the next turn screen.
inline ::testing::AssertionResult say(PtySession& s, const std::string& text) {
  auto typed = type(s, text);
  if (!typed) return typed;
  return backAtPrompt(s, text);
}

// Answers the name prompt and waits for the first turn screen.
inline ::testing::AssertionResult startAs(PtySession& s, const std::string& name) {
  if (!s.waitFor("** First name: ")) return ::testing::AssertionFailure() << s.screenUtf8();
  s.sendLine(name);
  return backAtPrompt(s);
}

// Says "exit": the farewell stands in yellow below the unloading line, a key
// ends its wait, and the process ends by itself with the terminal given back.
inline ::testing::AssertionResult leave(PtySession& s) {
  s.sendLine("exit");
  // The farewell stays up for a limited time: judged as it was shown.
  const bool farewell = s.waitUntilShown([&] {
    int unloading = 1;
    while (unloading <= s.rows() && s.rowTrimmed(unloading) != "Unloading Mervo...") ++unloading;
    for (int row = unloading + 1; row <= s.rows(); ++row)
      if (s.rowBytes(row).substr(0, 1) == "<" && s.foreground(row, 1) == 14) return true;
    return false;
  });
  if (!farewell) return ::testing::AssertionFailure() << "no farewell\n" << s.screenUtf8();
  s.send(" ");
  std::optional<int> status = s.waitExit();
  if (!status) return ::testing::AssertionFailure() << "mervo did not end\n" << s.screenUtf8();
  if (*status != 0) return ::testing::AssertionFailure() << "exit status " << *status;
  if (!s.lineMode()) return ::testing::AssertionFailure() << "the terminal was not given back";
  return ::testing::AssertionSuccess();
}

// The bot's line on the turn screen, wrapped rows joined.
inline std::string botLine(PtySession& s) {
  std::string line = s.rowTrimmed(7);
  if (line.size() >= 80) line += s.rowTrimmed(8);
  return line;
}

// mervo started in a fresh folder of its own.
struct ChatSession {
  TempFolder dir;
  std::optional<PtySession> s;

  // Writes the profile (other files may be written first), starts mervo and
  // answers the name prompt.
  ::testing::AssertionResult start(const std::string& profile, const std::string& name = "Bob") {
    dir.write("botsetup", profile);
    s.emplace(MERVO_BIN, dir.path());
    return startAs(*s, name);
  }
  ::testing::AssertionResult type(const std::string& text) { return e2e::type(*s, text); }
  ::testing::AssertionResult say(const std::string& text) { return e2e::say(*s, text); }
  ::testing::AssertionResult backAtPrompt(const std::string& typed = "") {
    return e2e::backAtPrompt(*s, typed);
  }
  ::testing::AssertionResult leave() { return e2e::leave(*s); }
  std::string botLine() { return e2e::botLine(*s); }
};

}  // namespace mervo::e2e
