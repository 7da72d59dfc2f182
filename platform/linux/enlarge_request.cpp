#include "platform/linux/enlarge_request.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace mervo::platform {

namespace {

constexpr const char* kEnlarge =
    "MERVO needs a terminal of at least 80 columns and 24 rows. Please enlarge this window.";

// The words of the text, each cut into pieces of at most width columns.
std::vector<std::string> wordsOf(const std::string& text, int width) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = std::min(text.find(' ', i), text.size());
    for (std::size_t at = i; at < end; at += static_cast<std::size_t>(width))
      words.push_back(text.substr(at, std::min(end - at, static_cast<std::size_t>(width))));
    i = end + 1;
  }
  return words;
}

// Sets the words in as few lines of at most width columns as they fit in,
// with lengths as even as they can be (the least sum of squared lengths);
// of two such settings the one with the longer last line wins, so that no
// word stands alone there when it need not.
std::vector<std::string> evenLines(const std::vector<std::string>& words, int width) {
  const int n = static_cast<int>(words.size());
  if (n == 0) return {};
  auto length = [&](int from, int to) {  // words [from, to) on one line
    int total = to - from - 1;
    for (int k = from; k < to; ++k) total += static_cast<int>(words[k].size());
    return total;
  };
  int fewest = 1;
  for (int from = 0, k = 1; k <= n; ++k)
    if (length(from, k) > width) ++fewest, from = k - 1;
  constexpr long kNone = -1;
  // cost[lines][i]: the least cost of words [0, i) in that many lines.
  std::vector<std::vector<long>> cost(fewest + 1, std::vector<long>(n + 1, kNone));
  std::vector<std::vector<int>> start(fewest + 1, std::vector<int>(n + 1, 0));
  cost[0][0] = 0;
  for (int lines = 1; lines <= fewest; ++lines)
    for (int i = 1; i <= n; ++i)
      for (int j = i - 1; j >= 0; --j) {
        const long len = length(j, i);
        if (len > width) break;
        if (cost[lines - 1][j] == kNone) continue;
        const long c = cost[lines - 1][j] + len * len;
        if (cost[lines][i] == kNone || c <= cost[lines][i]) cost[lines][i] = c, start[lines][i] = j;
      }
  std::vector<std::string> lines(fewest);
  for (int l = fewest, i = n; l > 0; i = start[l][i], --l) {
    for (int k = start[l][i]; k < i; ++k) lines[l - 1] += (k > start[l][i] ? " " : "") + words[k];
  }
  return lines;
}

// The request's lines for a width: each sentence starts a line, and each is
// set in even lines at spaces.
std::vector<std::string> wrapSentences(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(". ", i);
    end = end == std::string::npos ? text.size() : end + 1;
    for (std::string& line : evenLines(wordsOf(text.substr(i, end - i), width), width))
      lines.push_back(std::move(line));
    i = end + 1;
  }
  return lines;
}

}  // namespace

CellGrid enlargeRequest(int rows, int cols, std::uint8_t fg) {
  CellGrid grid(std::max(rows, 0), std::max(cols, 0));
  grid.fill(Cell{' ', fg, 0});
  if (rows <= 0 || cols <= 0) return grid;
  const std::vector<std::string> lines = wrapSentences(kEnlarge, cols);
  const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows; ++i) {
    const int left = std::max(0, (cols - static_cast<int>(lines[i].size())) / 2);
    for (std::size_t k = 0; k < lines[i].size() && left + static_cast<int>(k) < cols; ++k)
      grid.at(top + static_cast<int>(i), left + static_cast<int>(k)).ch =
          static_cast<std::uint8_t>(lines[i][k]);
  }
  return grid;
}

}  // namespace mervo::platform
