// Helpers the fuzz targets share: cutting the input into parts and lines, and
// random picks that follow from the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fakes/fakes.h"

namespace mervo::fuzz {

// The parts of data between separators; the last part runs to the end.
inline std::vector<std::string> splitOn(std::string_view data, std::string_view separator) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t at = data.find(separator);
    parts.emplace_back(data.substr(0, at));
    if (at == std::string_view::npos) return parts;
    data.remove_prefix(at + separator.size());
  }
}

// A fixed run of uniform picks seeded from the input, then one half for ever:
// every pick loop of the programs ends on a half.
inline void scriptPicks(platform::ScriptedRandom& random, std::string_view data) {
  std::seed_seq seed(data.begin(), data.end());
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  random.values.resize(4096);
  for (float& v : random.values) v = std::min(u(gen), 0.99999994f);
  random.fallback = 0.5f;
}

// A broken promise is a finding: the fuzzer reports the input.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace mervo::fuzz
