// The reply engine over the corpus in bench/lines.txt, on the in-memory
// console, with 0, 10, 100 and 1000 short-term pairs and as many taught
// facts. Reports the mean cost of one line in microseconds for each size,
// and the same per block of 1000 lines to show that it stays flat over the
// run.
//
// The random source is a fixed list of picks, wrapped round, with a fallback.
// A line that would end the process (exit or farewell words, the profanity
// row's r = 6) answers the end's exit status; it is counted, and the run
// goes on with the next line. A command that waits for a
// key the script does not hold ends in ScriptExhausted, caught the same way.
//
// --entries=N limits the per-block report to tables of N entries (0..1000);
// --tables=empty is --entries=0 and --tables=full --entries=1000. With
// --benchmark_filter='^$' as well, the run does a fixed amount of work, so an
// instruction count of it (valgrind --tool=callgrind) compares two builds,
// or two sizes, where the wall clock of a loaded machine cannot.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat.h"
#include "platform/fakes/fakes.h"
#include "state/chat_state.h"

namespace {

using namespace mervo;

std::vector<std::string> loadCorpus() {
  std::vector<std::string> lines;
  std::ifstream in(MERVO_BENCH_LINES);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

const std::vector<std::string>& corpus() {
  static const std::vector<std::string> lines = loadCorpus();
  return lines;
}

std::string randomWord(std::mt19937& gen) {
  std::uniform_int_distribution<int> length(3, 12), letter('a', 'z');
  std::string w(length(gen), ' ');
  for (char& c : w) c = static_cast<char>(letter(gen));
  return w;
}

struct Engine {
  platform::FakeServices f;
  ChatState st{f.services};
  long ended = 0;

  explicit Engine(int entries) {
    std::mt19937 gen(20261223);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    f.random.values.resize(1 << 16);
    for (float& v : f.random.values) v = std::min(u(gen), 0.99999994f);
    f.random.fallback = 0.5f;

    st.profile = BotProfile{.botName = "mervo",
                            .botAge = 3,
                            .masterName = "ann",
                            .masterAge = 30,
                            .reservedNumber = 0,
                            .score = 0};
    st.run.userName = "sam";
    st.run.greetingShown = true;
    for (int i = 1; i <= entries; ++i) {
      std::string trigger = randomWord(gen);
      std::string reply = randomWord(gen) + " " + randomWord(gen);
      std::string subject = randomWord(gen);
      st.memory.sterm.add(std::move(trigger), std::move(reply));
      st.memory.learn.add(std::move(subject), randomWord(gen));
    }
  }

  // One typed line with the turn loop's bookkeeping around the engine.
  void answer(const std::string& line) {
    if (f.random.remaining() < 64) f.random.next = 0;
    st.memory.userHistory.append(line);
    st.turn.inputLine = line;
    try {
      if (answerLine(st)) ++ended;
    } catch (const platform::ScriptExhausted&) {
      ++ended;
    }
    clearTurn(st);
  }
};

constexpr int kSizes[] = {0, 10, 100, 1000};

void perLine(benchmark::State& state) {
  const auto& lines = corpus();
  Engine e(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const std::string& line : lines) e.answer(line);
    benchmark::DoNotOptimize(e.st.turn.reply.data());
  }
  // Time per line, shown with its unit ("580ns", "3.1us").
  state.counters["per_line"] = benchmark::Counter(
      static_cast<double>(lines.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ended"] = static_cast<double>(e.ended);
}

BENCHMARK(perLine)->ArgName("entries")->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Unit(
    benchmark::kMillisecond);

// One pass after a warm-up pass, timed per block of 1000 lines; answers the
// mean time of a line.
double reportBlocks(int entries) {
  using Clock = std::chrono::steady_clock;
  const auto& lines = corpus();
  Engine e(entries);
  for (const std::string& line : lines) e.answer(line);
  std::printf("%4d entries us/line per 1000 lines:", entries);
  double total = 0;
  for (std::size_t from = 0; from < lines.size(); from += 1000) {
    const std::size_t to = std::min(from + 1000, lines.size());
    const auto start = Clock::now();
    for (std::size_t i = from; i < to; ++i) e.answer(lines[i]);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    total += us;
    std::printf(" %.2f", us / static_cast<double>(to - from));
  }
  const double mean = total / static_cast<double>(lines.size());
  std::printf("  mean %.2f\n", mean);
  return mean;
}

}  // namespace

int main(int argc, char** argv) {
  if (corpus().empty()) {
    std::fprintf(stderr, "no lines in %s\n", MERVO_BENCH_LINES);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--tables=empty") {
      sizes = {0};
    } else if (arg == "--tables=full") {
      sizes = {1000};
    } else if (arg.starts_with("--entries=")) {
      const std::string n(arg.substr(10));
      char* end = nullptr;
      const long entries = std::strtol(n.c_str(), &end, 10);
      if (n.empty() || *end != '\0' || entries < 0 || entries > 1000) {
        std::fprintf(stderr, "--entries takes a number of 0 to 1000\n");
        return 1;
      }
      sizes = {static_cast<int>(entries)};
    } else if (arg.starts_with("--tables=")) {
      std::fprintf(stderr, "--tables takes empty or full\n");
      return 1;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("%zu lines\n", corpus().size());
  double first = 0;
  for (const int entries : sizes) {
    const double mean = reportBlocks(entries);
    if (entries == sizes.front())
      first = mean;
    else if (first > 0)
      std::printf("%4d entries cost %.2fx of %d\n", entries, mean / first, sizes.front());
  }
  return 0;
}
