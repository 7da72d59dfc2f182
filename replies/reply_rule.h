// The row format of the keyword reply tables and the per-line index the
// rules are matched against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "state/reply_choice.h"

namespace mervo {

// How a key is held against the input line.
enum class KeyTest : std::uint8_t {
  substring,   // occurs anywhere in the line
  wholeLine,   // equals the whole line
  botName,     // the whole line is the bot's name, or the name and "?"
  masterName,  // the whole line is the master's name as stored
};

struct Key {
  constexpr Key() = default;
  constexpr Key(const char* t, KeyTest k = KeyTest::substring)
      : text(t), pairs(TextSummary::pairsOf(text)), test(k) {}
  constexpr Key(KeyTest k) : test(k) {}
  std::string_view text;
  std::uint64_t pairs = 0;  // TextSummary::pairsOf(text), for LineIndex::find
  KeyTest test = KeyTest::substring;
};

constexpr Key whole(const char* text) { return Key(text, KeyTest::wholeLine); }

// What a row does besides its score change and its text.
enum class Effect : std::uint8_t {
  none,
  endChat,        // the chat ends at once, without a pick
  bonusOnOne,     // r = 1 raises the score by 2 more
  rageOnSix,      // r = 6: the angry message, the tones, then the end
  bySignOfScore,  // texts for a score below 0, aboveZero for above; 0: no pick
  allKeys,        // every key must occur, in any order
  noUnlessW,      // the first "no" of the line must not be followed by "w"
  sayAge,         // prints the age line and waits before the reply is set
};

// Rows name their fields; a row that leaves one out has no texts, no score
// change or no effect.
struct ReplyRule {
  InlineList<Key, 6> keys;
  ChoiceTable<41> choices = {};
  float score = 0;  // added whenever the row matches, whatever r is picked
  Effect effect = Effect::none;
  InlineList<Choice, 4> aboveZero = {};
};

constexpr bool wellFormed(std::span<const ReplyRule> rows) {
  for (const ReplyRule& row : rows) {
    if (!wellFormed(row.choices.texts) || !wellFormed(row.aboveZero)) return false;
  }
  return true;
}

// True when no row ends the chat; replySecondPass relies on it for its table.
constexpr bool endsNoChat(std::span<const ReplyRule> rows) {
  for (const ReplyRule& row : rows)
    if (row.effect == Effect::endChat || row.effect == Effect::rageOnSix) return false;
  return true;
}

// The input line with a summary of its bytes and adjacent byte pairs, built
// once per line so that most keys are refused without a search. Results are
// exact: a key the summary lets through is still searched for. A key that
// comes with its pair bits (TextSummary::pairsOf, worked out when the key
// was made or stored) is mostly refused on those alone.
class LineIndex {
 public:
  explicit LineIndex(std::string_view line);

  std::string_view line() const { return line_; }

  // Position of the first occurrence of key, or npos; the substring rule's
  // edge cases hold (an empty line contains nothing, not even "").
  std::size_t find(std::string_view key) const;
  bool occurs(std::string_view key) const { return find(key) != std::string_view::npos; }
  std::size_t find(std::string_view key, std::uint64_t keyPairs) const {
    return mayHold(keyPairs) ? find(key) : std::string_view::npos;
  }
  bool occurs(std::string_view key, std::uint64_t keyPairs) const {
    return find(key, keyPairs) != std::string_view::npos;
  }
  // False when a key with these pair bits cannot occur in the line.
  bool mayHold(std::uint64_t keyPairs) const { return (keyPairs & ~linePairs_) == 0; }

 private:
  static unsigned pairSlot(unsigned char a, unsigned char b) { return (a & 31u) << 5 | (b & 31u); }
  bool hasByte(unsigned char c) const { return bytes_[c >> 6] >> (c & 63) & 1; }
  bool hasPair(unsigned char a, unsigned char b) const {
    const unsigned s = pairSlot(a, b);
    return pairs_[s >> 6] >> (s & 63) & 1;
  }
  bool mayContain(std::string_view key) const;

  std::string_view line_;
  std::uint64_t bytes_[4] = {};
  std::uint64_t pairs_[16] = {};
  std::uint64_t linePairs_ = 0;  // TextSummary::pairsOf(line_)
};

}  // namespace mervo
