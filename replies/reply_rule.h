// The row format of the keyword reply tables, the reply texts with inserted
// values, and the per-line index the rules are matched against.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace mervo {

// A short constant list kept inside its row, so a whole table is one
// constexpr array.
template <class T, std::size_t N>
class InlineList {
 public:
  constexpr InlineList() = default;
  constexpr InlineList(std::initializer_list<T> items) : size_(items.size()) {
    if (items.size() > N) throw "InlineList: more items than its capacity";
    std::size_t i = 0;
    for (const T& item : items) items_[i++] = item;
  }
  constexpr const T* begin() const { return items_.data(); }
  constexpr const T* end() const { return items_.data() + size_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }

 private:
  std::array<T, N> items_{};
  std::size_t size_ = 0;
};

// Reply texts are patterns: literal bytes with named values in braces,
// "Hey, calm down {user}..". The braces never occur in a text of their own.
//   {user} the user's name      {bot} the bot's name
//   {text} a template's captured words
//   {subject} {description} a taught fact
//   {line} the input line       {date} today's date
//   {age} {nextAge} the bot's age and the age after it, in screen form
struct Inserts {
  std::string_view user, bot, text, subject, description, line, date, age, nextAge;
};

namespace detail {
struct InsertName {
  std::string_view name;
  std::string_view Inserts::*value;
};
inline constexpr InsertName kInsertNames[] = {
    {"user", &Inserts::user},       {"bot", &Inserts::bot},
    {"text", &Inserts::text},       {"subject", &Inserts::subject},
    {"description", &Inserts::description}, {"line", &Inserts::line},
    {"date", &Inserts::date},       {"age", &Inserts::age},
    {"nextAge", &Inserts::nextAge},
};
}  // namespace detail

// True when every brace of the pattern names a known value; the tables are
// checked with it at compile time.
constexpr bool wellFormed(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '}') return false;
    if (pattern[i] != '{') continue;
    const std::size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) return false;
    const std::string_view name = pattern.substr(i + 1, close - i - 1);
    bool known = false;
    for (const auto& n : detail::kInsertNames) known = known || n.name == name;
    if (!known) return false;
    i = close;
  }
  return true;
}

// Replaces out by the pattern with its values filled in. No value may refer
// to out itself.
void render(std::string& out, std::string_view pattern, const Inserts& values);

// How a key is held against the input line.
enum class KeyTest : std::uint8_t {
  substring,   // occurs anywhere in the line
  wholeLine,   // equals the whole line
  botName,     // the whole line is the bot's name, or the name and "?"
  masterName,  // the whole line is the master's name as stored
};

struct Key {
  constexpr Key() = default;
  constexpr Key(const char* t, KeyTest k = KeyTest::substring) : text(t), test(k) {}
  constexpr Key(KeyTest k) : test(k) {}
  std::string_view text;
  KeyTest test = KeyTest::substring;
};

constexpr Key whole(const char* text) { return Key(text, KeyTest::wholeLine); }

// A text bound to one value of the draw r. A value bound twice takes the
// later text; a value bound to nothing leaves the reply slot unchanged.
struct Choice {
  int r = 0;
  std::string_view text;
};

// What a row does besides its score change and its text.
enum class Effect : std::uint8_t {
  none,
  endChat,       // the chat ends at once, without a draw
  bonusOnOne,    // r = 1 raises the score by 2 more
  rageOnSix,     // r = 6: the angry message, the tones, then the end
  bySignOfScore, // texts for a score below 0, aboveZero for above; 0: no draw
  allKeys,       // every key must occur, in any order
  noUnlessW,     // the first "no" of the line must not be followed by "w"
  sayAge,        // prints the age line and waits before the reply is set
};

struct ReplyRule {
  InlineList<Key, 6> keys;
  int n = 0;
  InlineList<Choice, 41> choices;
  float score = 0;  // added whenever the row matches, whatever r is drawn
  Effect effect = Effect::none;
  InlineList<Choice, 4> aboveZero = {};
};

constexpr bool wellFormed(std::span<const ReplyRule> rows) {
  for (const ReplyRule& row : rows) {
    for (const Choice& c : row.choices)
      if (!wellFormed(c.text) || c.r < 0) return false;
    for (const Choice& c : row.aboveZero)
      if (!wellFormed(c.text) || c.r < 0) return false;
  }
  return true;
}

// True when no row ends the chat; replySecondPass relies on it for its table.
constexpr bool endsNoChat(std::span<const ReplyRule> rows) {
  for (const ReplyRule& row : rows)
    if (row.effect == Effect::endChat || row.effect == Effect::rageOnSix) return false;
  return true;
}

// The text bound to r (the later one when r is bound twice), or nullptr.
template <class List>
constexpr const Choice* boundTo(const List& choices, int r) {
  const Choice* found = nullptr;
  for (const Choice& c : choices)
    if (c.r == r) found = &c;
  return found;
}

// The input line with a summary of its bytes and adjacent byte pairs, built
// once per line so that most keys are refused without a search. Results are
// exact: a key the summary lets through is still searched for.
class LineIndex {
 public:
  explicit LineIndex(std::string_view line);

  std::string_view line() const { return line_; }

  // Position of the first occurrence of key, or npos; the substring rule's
  // edge cases hold (an empty line contains nothing, not even "").
  std::size_t find(std::string_view key) const {
    if (line_.empty() || key.size() > line_.size() || !mayContain(key))
      return std::string_view::npos;
    return line_.find(key);
  }
  bool occurs(std::string_view key) const { return find(key) != std::string_view::npos; }

 private:
  static unsigned pairSlot(unsigned char a, unsigned char b) { return (a & 31u) << 5 | (b & 31u); }
  bool hasByte(unsigned char c) const { return bytes_[c >> 6] >> (c & 63) & 1; }
  bool hasPair(unsigned char a, unsigned char b) const {
    const unsigned s = pairSlot(a, b);
    return pairs_[s >> 6] >> (s & 63) & 1;
  }
  bool mayContain(std::string_view key) const {
    if (key.size() == 1) return hasByte(static_cast<unsigned char>(key[0]));
    for (std::size_t i = 0; i + 1 < key.size(); ++i)
      if (!hasPair(static_cast<unsigned char>(key[i]), static_cast<unsigned char>(key[i + 1])))
        return false;
    return true;
  }

  std::string_view line_;
  std::uint64_t bytes_[4] = {};
  std::uint64_t pairs_[16] = {};
};

}  // namespace mervo
