#include "state/text_index.h"

#include <algorithm>
#include <climits>

namespace mervo {

int EqualTextIndex::first(std::string_view line, std::span<const std::string> texts) const {
  // Different texts may share a hash, so the bytes decide.
  for (const std::uint16_t slot : buckets_.find(hashOf(line)))
    if (texts[slot] == line) return slot;
  return 0;
}

void TextWithinIndex::clear() {
  buckets_.clear();
  keyLengths_ = 0;
}

void TextWithinIndex::add(std::uint16_t slot, std::string_view text) {
  if (blank(text)) return;
  const std::size_t n = std::min(text.size(), kKeyLength);
  std::uint64_t bytes = 0;
  // "cat" gives 0x636174, which keyOf(3, ...) makes 0x3636174. The cast stops bytes above 0x7F
  // from sign-extending into the others.
  for (std::size_t i = 0; i < n; ++i) bytes = bytes << 8 | static_cast<unsigned char>(text[i]);
  buckets_.add(keyOf(n, bytes), slot);
  keyLengths_ |= 1u << n;
}

int TextWithinIndex::first(std::string_view line, std::span<const std::string> texts) const {
  if (keyLengths_ == 0) return 0;
  int best = INT_MAX;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t size = line.size();
  // Lowers best to the first slot under key, the n bytes at p, whose text
  // occurs there.
  auto tryAt = [&](std::size_t p, std::size_t n, std::uint64_t key) {
    for (const std::uint16_t slot : buckets_.find(key)) {
      // Slots rise under a key, so no later one could lower best.
      if (slot >= best) return;
      const std::string& text = texts[slot];
      if (text.size() > size - p) continue;
      // Most candidates differ within a byte or two of their keys.
      std::size_t k = n;
      while (k < text.size() && static_cast<unsigned char>(text[k]) == bytes[p + k]) ++k;
      if (k == text.size()) {
        best = slot;
        return;
      }
    }
  };
  // One pass per key length, the key rolled along the line.
  if (keyLengths_ >> 3 & 1 && size >= 3) {
    // Starts with two bytes; each step shifts in a third, and the mask drops the one before p.
    std::uint64_t window = std::uint64_t{bytes[0]} << 8 | bytes[1];
    for (std::size_t p = 0; p + 3 <= size; ++p) {
      window = (window << 8 | bytes[p + 2]) & 0xFFFFFF;
      tryAt(p, 3, keyOf(3, window));
    }
  }
  if (keyLengths_ >> 2 & 1)
    for (std::size_t p = 0; p + 2 <= size; ++p)
      tryAt(p, 2, keyOf(2, std::uint64_t{bytes[p]} << 8 | bytes[p + 1]));
  if (keyLengths_ >> 1 & 1)
    for (std::size_t p = 0; p < size; ++p) tryAt(p, 1, keyOf(1, bytes[p]));
  return best == INT_MAX ? 0 : best;
}

}  // namespace mervo
