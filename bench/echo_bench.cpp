// The time from a typed key to its echo on the full screen: mervo in a
// pseudo-terminal at its prompt, a key sent, and the clock stopped when the
// screen shows it. Keys go one at a time, each after the last one's echo,
// typed and rubbed out in turn so that the line never fills.
//
//   echo_bench [--keys N] [--mervo PATH]   (N keys, 400 by default)
#include <algorithm>
#include <chrono>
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

double nowUs() {
  using namespace std::chrono;
  return static_cast<double>(
             duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) /
         1000.0;
}

bool atPrompt(const PtySession& s) {
  for (int r = 1; r <= s.rows(); ++r)
    if (s.rowTrimmed(r).rfind("<You>", 0) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int keys = 400;
  std::string mervo = MERVO_BIN;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
      keys = std::max(2, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--mervo") == 0 && i + 1 < argc) {
      mervo = argv[++i];
    } else {
      std::fprintf(stderr, "usage: echo_bench [--keys N] [--mervo PATH]\n");
      return 2;
    }
  }
  TempFolder dir;
  dir.write("botsetup", "\"Tom\",3,\"ann\",30,0,0\r\n");
  SessionOptions options;
  options.args = {"--seed", "1"};
  PtySession s(mervo, dir.path(), options);
  if (!s.waitFor("** First name: ")) return 1;
  s.sendLine("bob");
  if (!s.waitUntil([&] { return atPrompt(s); })) return 1;
  s.settle(200);
  std::vector<double> us;
  for (int k = 0; k < keys; ++k) {
    const bool typing = k % 2 == 0;
    const double start = nowUs();
    double shown = 0;
    s.send(typing ? "a" : "\x7f");
    // Tried as each piece of output arrives: the clock stops at the first
    // that shows the echo.
    const bool echoed = s.waitUntilShown([&] {
      if (s.shows("<You> a") != typing) return false;
      shown = nowUs();
      return true;
    });
    us.push_back(shown - start);
    s.settle(2);
    if (!echoed) {
      std::fprintf(stderr, "echo_bench: no echo of key %d\n", k);
      return 1;
    }
  }
  s.sendLine("exit");
  s.waitExit();
  std::sort(us.begin(), us.end());
  auto at = [&](double q) {
    return us[std::min(us.size() - 1, static_cast<std::size_t>(q * us.size()))];
  };
  std::printf("%-40s keys %d  median %.0f us  p90 %.0f us  p99 %.0f us  most %.0f us\n",
              mervo.c_str(), keys, at(0.5), at(0.9), at(0.99), us.back());
  return 0;
}
