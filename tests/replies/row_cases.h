// A table of cases that must reach every row of a keyword table: each case
// names the row it reaches, its pick and the text it expects, and the run
// fails for a row that no case reaches.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "reply_fixture.h"

namespace mervo::testing {

struct RowCase {
  int row;            // 1-based, in the order the rows are tried
  const char* line;   // typed as is, so it passes every family before the row
  int r, n;           // the pick, near the top of the row's range
  const char* reply;  // nullptr: the row ends the chat without a pick
  float scoreChange = 0;
  float scoreBefore = 0;
  bool secondPassOnly = false;  // given to replySecondPass: no line reaches it through replyToLine
};

// The text a row binds to r, with the names of ReplyWorld filled in.
inline std::string rowText(const ReplyRule& row, int r, float score) {
  const bool above = row.effect == Effect::bySignOfScore && score > 0;
  const Choice* c = above ? boundTo(row.aboveZero, r) : boundTo(row.choices.texts, r);
  if (c == nullptr) return kBefore;
  Inserts v;
  v.user = "sam";
  v.bot = "rex";
  std::string out;
  render(out, c->text, v);
  return out;
}

// The highest r below n that has a text: n - 1 unless the row leaves it bare.
inline int topBoundChoice(const ReplyRule& row) {
  for (int r = row.choices.n - 1; r > 0; --r)
    if (boundTo(row.choices.texts, r) != nullptr) return r;
  return 0;
}

inline void runOneCase(const RowCase& c) {
  ReplyWorld w;
  w.st.profile.masterName = "ann";
  w.st.profile.score = c.scoreBefore;
  w.st.turn.inputLine = c.line;
  if (c.reply == nullptr) {
    w.f.random.add({0.0f});  // the farewell's pick
    EXPECT_EQ(answerLine(w.st), 0) << c.line;
    EXPECT_EQ(w.f.random.remaining(), 0u) << c.line;
  } else {
    w.f.random.add({pick(c.r, c.n)});
    if (c.secondPassOnly)
      replySecondPass(w.st);
    else
      EXPECT_FALSE(answerLine(w.st)) << c.line;
    EXPECT_EQ(w.f.random.remaining(), 0u) << c.line;
    EXPECT_EQ(w.st.turn.reply, c.reply) << c.line << " r = " << c.r;
  }
  EXPECT_EQ(w.st.profile.score, c.scoreBefore + c.scoreChange) << c.line;
}

// Runs the cases and checks that each one describes the row it names: the
// row's choice count, a pick at the top of its range, and the expected text
// bound there. A row reached by no case fails.
inline void checkEveryRow(std::span<const ReplyRule> rows, std::span<const RowCase> cases) {
  std::vector<bool> reached(rows.size(), false);
  for (const RowCase& c : cases) {
    SCOPED_TRACE(std::string("row ") + std::to_string(c.row) + ": \"" + c.line + "\"");
    EXPECT_NO_THROW(runOneCase(c));
    ASSERT_TRUE(c.row >= 1 && static_cast<std::size_t>(c.row) <= rows.size()) << c.line;
    const ReplyRule& row = rows[c.row - 1];
    reached[c.row - 1] = true;
    if (c.reply == nullptr) {
      EXPECT_EQ(row.effect, Effect::endChat) << "row " << c.row;
      continue;
    }
    EXPECT_EQ(row.choices.n, c.n) << "row " << c.row;
    EXPECT_EQ(c.r, topBoundChoice(row)) << "row " << c.row << ": pick below the top";
    EXPECT_EQ(rowText(row, c.r, c.scoreBefore), c.reply) << "row " << c.row << " r = " << c.r;
  }
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_TRUE(reached[i]) << "row " << i + 1 << " is reached by no case";
}

}  // namespace mervo::testing
