// The bytes the full screen writes to the terminal: for each typed key at
// the prompt, and for a whole turn (a line of 20 characters and Enter, up
// to the next prompt), with mervo in a pseudo-terminal read back through
// libvterm. Each figure is taken once the screen shows the key or the next
// prompt and the output has paused.
//
//   screen_bench [--turns N]   (N turns under each terminal type, 3 by default)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

using mervo::e2e::PtySession;
using mervo::e2e::SessionOptions;
using mervo::e2e::TempFolder;

struct Setting {
  const char* name;
  const char* term;
  bool noColour;
};

constexpr Setting kSettings[] = {
    {"xterm-256color", "xterm-256color", false},
    {"xterm", "xterm", false},
    {"linux", "linux", false},
    {"vt220", "vt220", false},
    {"xterm-256color NO_COLOR", "xterm-256color", true},
};

constexpr const char* kLine = "tell me about cats!!";  // 20 characters

bool atPrompt(const PtySession& s) {
  for (int r = 1; r <= s.rows(); ++r)
    if (s.rowTrimmed(r) == "<You>") return true;
  return false;
}

struct Figures {
  std::size_t keys = 0, keyBytes = 0, mostForAKey = 0;
  std::size_t turns = 0, turnBytes = 0, mostForATurn = 0;
};

bool measure(const Setting& setting, int turns, Figures& out) {
  TempFolder dir;
  dir.write("botsetup", "\"Tom\",3,\"ann\",30,0,0\r\n");
  SessionOptions options;
  options.term = setting.term;
  options.args = {"--seed", "1"};
  if (setting.noColour) options.beforeExec = [] { ::setenv("NO_COLOR", "1", 1); };
  PtySession s(MERVO_BIN, dir.path(), options);
  if (!s.waitFor("** First name: ")) return false;
  s.sendLine("bob");
  if (!s.waitUntil([&] { return atPrompt(s); })) return false;
  for (int t = 0; t < turns; ++t) {
    const std::size_t turnStart = s.output().size();
    std::string typed;
    for (const char* c = kLine; *c; ++c) {
      const std::size_t before = s.output().size();
      typed.push_back(*c);
      s.send(std::string(1, *c));
      if (!s.waitFor("<You> " + typed)) return false;
      const std::size_t bytes = s.output().size() - before;
      ++out.keys;
      out.keyBytes += bytes;
      out.mostForAKey = std::max(out.mostForAKey, bytes);
    }
    s.send("\r");
    if (!s.waitUntil([&] { return !s.shows("<You> " + typed) && atPrompt(s); })) return false;
    const std::size_t bytes = s.output().size() - turnStart;
    ++out.turns;
    out.turnBytes += bytes;
    out.mostForATurn = std::max(out.mostForATurn, bytes);
  }
  s.sendLine("exit");
  s.waitExit();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int turns = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--turns") == 0 && i + 1 < argc) {
      turns = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: screen_bench [--turns N]\n");
      return 2;
    }
  }
  std::printf("%-26s %14s %14s %16s %16s\n", "terminal", "bytes/key", "most for a key",
              "bytes/turn", "most for a turn");
  for (const Setting& setting : kSettings) {
    Figures f;
    if (!measure(setting, turns, f)) {
      std::fprintf(stderr, "screen_bench: mervo did not answer under %s\n", setting.name);
      return 1;
    }
    std::printf("%-26s %14.1f %14zu %16.1f %16zu\n", setting.name,
                static_cast<double>(f.keyBytes) / static_cast<double>(f.keys), f.mostForAKey,
                static_cast<double>(f.turnBytes) / static_cast<double>(f.turns), f.mostForATurn);
  }
  return 0;
}
