// Matching and applying the rows of the keyword tables.
#include "replies/detail/families.h"
#include "replies/reply_engine.h"

namespace mervo {

LineIndex::LineIndex(std::string_view line) : line_(line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    bytes_[c >> 6] |= std::uint64_t{1} << (c & 63);
    if (i + 1 < line.size()) {
      const unsigned s = pairSlot(c, static_cast<unsigned char>(line[i + 1]));
      pairs_[s >> 6] |= std::uint64_t{1} << (s & 63);
    }
  }
}

std::string withNames(std::string_view pattern, const ChatState& st) {
  std::string out;
  render(out, pattern, insertsOf(st));
  return out;
}

namespace {

bool keyMatches(const Key& key, const ChatState& st, const LineIndex& ix) {
  const std::string_view line = ix.line();
  switch (key.test) {
    case KeyTest::substring:
      return ix.occurs(key.text);
    case KeyTest::wholeLine:
      return line == key.text;
    case KeyTest::botName: {
      const std::string_view name = st.profile.botName;
      return line == name ||
             (line.size() == name.size() + 1 && line.back() == '?' && line.starts_with(name));
    }
    case KeyTest::masterName:
      return line == st.profile.masterName;
  }
  return false;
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
        const std::size_t p = ix.find(k.text);
        if (p == std::string_view::npos) continue;
        const std::size_t next = p + k.text.size();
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

std::optional<TurnOutcome> answerFromTable(ChatState& st, std::span<const ReplyRule> rows) {
  const LineIndex line(st.turn.inputLine);
  return answerFromTable(st, rows, line);
}

}  // namespace mervo
