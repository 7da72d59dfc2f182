// The cost of the about screen: kavi shows it in an 80x25 pseudo-terminal
// read back through libvterm, and for each stage (the ring animation, then
// the text page with its marquee) this reports the share of a core it took
// (user + system time over the stage's wall time, from /proc/PID/stat) and
// the bytes a second it wrote to the terminal. The ring animation is one of
// three kinds, picked at random; a fixed seed picks each kind in turn, so
// every row measures the same frames on every build.
//
//   about_bench [--seconds S] [--runs N] [--kind K] [--kavi PATH]
//   (S seconds a stage, 30 by default; N runs of each kind, 1; K one kind
//   alone; PATH another kavi to measure)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

using mervo::e2e::PtySession;
using mervo::e2e::TempFolder;

// User plus system time of the process, in seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Stage {
  double share = 0, bytesPerSecond = 0;
};

// Lets the stage run for the given seconds, reading the terminal meanwhile.
Stage measure(PtySession& s, double seconds) {
  const double cpuBefore = cpuSeconds(s.pid()), wallBefore = wallSeconds();
  const std::size_t bytesBefore = s.output().size();
  while (wallSeconds() - wallBefore < seconds) s.settle(200);
  const double wall = wallSeconds() - wallBefore;
  Stage stage;
  stage.share = (cpuSeconds(s.pid()) - cpuBefore) / wall;
  stage.bytesPerSecond = static_cast<double>(s.output().size() - bytesBefore) / wall;
  return stage;
}

// Seeds whose first picks choose each kind of ring animation.
struct Kind {
  const char* name;
  const char* seed;
};
// clang-format off
constexpr Kind kKinds[] = {
    {"expanding", "1"},
    {"drifting", "5"},
    {"flashing", "8"},  // drifting circles without rings
};
// clang-format on

}  // namespace

int main(int argc, char** argv) {
  double seconds = 30;
  int runs = 1;
  std::string kavi = KAVI_BIN;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::max(1.0, std::atof(argv[++i]));
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--kavi") == 0 && i + 1 < argc) {
      kavi = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: about_bench [--seconds S] [--runs N] [--kind K] [--kavi PATH]\n");
      return 2;
    }
  }
  std::printf("%-10s %12s %12s %12s %12s\n", "rings", "rings: core", "rings: B/s", "text: core",
              "text: B/s");
  for (int run = 1; run <= runs; ++run)
    for (const Kind& kind : kKinds) {
      if (!only.empty() && only != kind.name) continue;
      TempFolder dir;
      dir.write("botsetup", "\"Tom\",3,\"ann\",30,0,0\r\n");
      dir.write("kavi.cfg", "\"about\"\r\n");
      mervo::e2e::SessionOptions options;
      options.args = {"--seed", kind.seed};
      PtySession s(kavi, dir.path(), options);
      s.settle(300);
      const Stage rings = measure(s, seconds);
      s.send(" ");
      if (!s.waitFor("MERVO ver 1.0")) {
        std::fprintf(stderr, "about_bench: the text page did not show\n");
        return 1;
      }
      const Stage text = measure(s, seconds);
      s.send(" ");
      if (!s.waitExit(10000)) {
        std::fprintf(stderr, "about_bench: kavi did not end\n");
        return 1;
      }
      std::printf("%-10s %11.2f%% %12.0f %11.2f%% %12.0f\n", kind.name, rings.share * 100,
                  rings.bytesPerSecond, text.share * 100, text.bytesPerSecond);
    }
  return 0;
}
