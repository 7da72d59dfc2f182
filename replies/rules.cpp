// Matching and applying the rows of the keyword tables.
#include "replies/detail/families.h"
#include "replies/reply_engine.h"

namespace mervo {

// line_ is only a view, so the text behind it must stay unchanged while the index is in use;
// replyToLine builds it after lower-casing for that reason. The unsigned casts keep bytes above
// 127 from becoming negative indexes. For "no", 'n' sets bit 46 of bytes_[1], and the pair gets
// slot 14 * 32 + 15 = 463, which is bit 15 of pairs_[7].
LineIndex::LineIndex(std::string_view line) : line_(line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    bytes_[c >> 6] |= std::uint64_t{1} << (c & 63);
    if (i + 1 < line.size()) {
      const auto next = static_cast<unsigned char>(line[i + 1]);
      const unsigned s = pairSlot(c, next);
      pairs_[s >> 6] |= std::uint64_t{1} << (s & 63);
      linePairs_ |= TextSummary::pairBit(c, next);
    }
  }
}

bool LineIndex::mayContain(std::string_view key) const {
  // A one-byte key has no pair to test, so its byte is looked up instead. An empty key passes both
  // steps and is left to find.
  if (key.size() == 1) return hasByte(static_cast<unsigned char>(key[0]));
  for (std::size_t i = 0; i + 1 < key.size(); ++i)
    if (!hasPair(static_cast<unsigned char>(key[i]), static_cast<unsigned char>(key[i + 1])))
      return false;
  // True means only "perhaps": a slot keeps the low five bits of each byte, so "!!" and "aa" share
  // slot 33.
  return true;
}

std::size_t LineIndex::find(std::string_view key) const {
  // The empty-line test must stay, because string_view::find would report an empty key at position
  // 0 of an empty line.
  if (line_.empty() || key.size() > line_.size() || !mayContain(key)) return std::string_view::npos;
  return line_.find(key);
}

std::string withNames(std::string_view pattern, const ChatState& st) {
  std::string out;
  render(out, pattern, insertsOf(st));
  return out;
}

namespace {

// The tests of a key against the whole line.
bool wholeLineMatches(const Key& key, const ChatState& st, std::string_view line) {
  switch (key.test) {
    case KeyTest::substring:
      break;
    case KeyTest::wholeLine:
      return line == key.text;
    case KeyTest::botName: {
      const std::string_view name = st.profile.botName;
      // The size test comes before back(), so back() is never called on an empty line.
      return line == name ||
             (line.size() == name.size() + 1 && line.back() == '?' && line.starts_with(name));
    }
    case KeyTest::masterName:
      return line == st.profile.masterName;
  }
  return false;
}

// Most keys are substrings, and most of those are refused on their pair bits.
bool keyMatches(const Key& key, const ChatState& st, const LineIndex& ix) {
  if (key.test == KeyTest::substring) return ix.occurs(key.text, key.pairs);
  return wholeLineMatches(key, st, ix.line());
}

bool rowMatches(const ReplyRule& row, const ChatState& st, const LineIndex& ix) {
  switch (row.effect) {
    case Effect::allKeys:
      for (const Key& k : row.keys)
        if (!keyMatches(k, st, ix)) return false;
      return true;
    case Effect::noUnlessW: {
      const std::string_view line = ix.line();
      for (const Key& k : row.keys) {
        const std::size_t p = ix.find(k.text, k.pairs);
        if (p == std::string_view::npos) continue;
        const std::size_t next = p + k.text.size();
        // Only the first occurrence counts: "now or no" fails on the 'w' at index 2, and the later
        // "no" is not tried.
        if (next == line.size() || line[next] != 'w') return true;
      }
      return false;
    }
    default:
      for (const Key& k : row.keys)
        if (keyMatches(k, st, ix)) return true;
      return false;
  }
}

// An ending row stops at once: nothing after it is picked or set.
TurnOutcome applyRow(ChatState& st, const ReplyRule& row) {
  // The score changes before its sign is read: -1 with a row score of 2 gives 1 and selects
  // aboveZero. A sum of exactly 0 leaves the reply slot as it was.
  st.profile.score += row.score;
  if (row.effect == Effect::endChat) return TurnOutcome::endChat;

  const InlineList<Choice, 4>* above = nullptr;
  if (row.effect == Effect::bySignOfScore) {
    if (st.profile.score == 0) return TurnOutcome::answered;
    if (st.profile.score > 0) above = &row.aboveZero;
  }

  const int r = pickChoice(st, row.choices.n);
  if (row.effect == Effect::rageOnSix && r == 6) {
    loseTemper(st);
    return TurnOutcome::endChat;
  }
  if (row.effect == Effect::sayAge) sayAge(st, r);
  if (row.effect == Effect::bonusOnOne && r == 1) st.profile.score += 2;

  if (above)
    replyBoundTo(st, *above, r, insertsOf(st));
  else
    replyBoundTo(st, row.choices.texts, r, insertsOf(st));
  return TurnOutcome::answered;
}

}  // namespace

std::optional<TurnOutcome> answerFromTable(ChatState& st, std::span<const ReplyRule> rows,
                                           const LineIndex& line) {
  for (const ReplyRule& row : rows)
    if (rowMatches(row, st, line)) return applyRow(st, row);
  return std::nullopt;
}

}  // namespace mervo
