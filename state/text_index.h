// Indexes of the first texts of a table's pairs, so that a lookup costs about
// the same whatever the table holds. Each answers with the lowest slot that
// matches, as a pass over slots 1..count in order would. They hold slot
// numbers only; the table hands its texts in, by slot, to check a candidate.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mervo {

// Slot numbers under 64-bit keys, each key's slots in rising order.
class SlotBuckets {
 public:
  void clear() { lists_.clear(); }
  // Files slot under key; the slot must be above every slot the key holds.
  void add(std::uint64_t key, std::uint16_t slot) { lists_[key].push_back(slot); }
  // The slots under key, lowest first; empty when none.
  std::span<const std::uint16_t> find(std::uint64_t key) const {
    const auto found = lists_.find(key);
    if (found == lists_.end()) return {};
    return found->second;
  }

 private:
  std::unordered_map<std::uint64_t, std::vector<std::uint16_t>> lists_;
};

// The lowest slot whose text equals a line: the texts under a hash of their
// bytes.
class EqualTextIndex {
 public:
  void clear() { buckets_.clear(); }
  // Files slot, which is above every slot filed, under its text.
  void add(std::uint16_t slot, std::string_view text) { buckets_.add(hashOf(text), slot); }
  // 0 when no slot's text equals the line.
  int first(std::string_view line, std::span<const std::string> texts) const;

  // FNV-1a over the bytes.
  static constexpr std::uint64_t hashOf(std::string_view text) {
    std::uint64_t h = 14695981039346656037u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return h;
  }

 private:
  SlotBuckets buckets_;
};

// The lowest slot whose text occurs in a line: the texts under their first
// three bytes (or all of a shorter one), so that each position of the line
// asks for the texts that may start there. A text of spaces only, or an
// empty one, is left out: it would occur in every line.
class TextWithinIndex {
 public:
  void clear();
  void add(std::uint16_t slot, std::string_view text);
  // 0 when no filed slot's text occurs in the line; an empty line holds none.
  int first(std::string_view line, std::span<const std::string> texts) const;

  static constexpr bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
  }

 private:
  static constexpr std::size_t kKeyLength = 3;
  // The key of a text's first n (1..3) bytes: n above them, so that a
  // shorter text's key never equals a longer one's.
  static std::uint64_t keyOf(std::size_t n, std::uint64_t bytes) { return n << 24 | bytes; }

  SlotBuckets buckets_;
  unsigned keyLengths_ = 0;  // bit n set when some filed text has a key of n bytes
};

}  // namespace mervo
