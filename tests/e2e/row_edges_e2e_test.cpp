// Text at the edge of a row on the full screen: a word that ends exactly at
// the last column stays on its row.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/chat_session.h"

namespace mervo::e2e {
namespace {

// The recall's bot line, row 2 under the time of the last run, as a start
// with this bot name and seed shows it.
std::string recallLine(const std::string& botName, int* nextRow = nullptr) {
  TempFolder dir;
  dir.write("botsetup", record(botName, 3, "ann", 30, 0, 0));
  std::string history;
  for (int i = 1; i <= 12; ++i)
    history +=
        record("b" + std::to_string(i), "u" + std::to_string(i), 12, "09:08:07", "01-02-2025");
  dir.write("ann.h", history);
  PtySession s(MERVO_BIN, dir.path(), {.args = {"--seed", "7"}});
  if (!s.waitFor("** First name: ")) return "(no name prompt)";
  s.sendLine("ann");
  // The line stays up for two seconds before the listing.
  if (!s.waitUntil(
          [&] { return s.rowTrimmed(1).rfind("Time was: ", 0) == 0 && !s.rowTrimmed(2).empty(); }))
    return "(no recall)\n" + s.screenUtf8();
  if (nextRow) *nextRow = static_cast<int>(s.rowTrimmed(3).size());
  return s.rowTrimmed(2);
}

}  // namespace

// The recall line is broken at spaces; a bot name of the right length makes
// its last word end exactly at column 80, where it must not move down.
TEST(RowEdges, ARecallWordEndingAtTheLastColumnStaysOnItsRow) {
  const std::string shortLine = recallLine("Tom");
  ASSERT_EQ(shortLine.rfind("<Tom> ", 0), 0u) << shortLine;
  const std::string reply = shortLine.substr(6);
  ASSERT_LT(reply.size(), 70u) << reply;
  const std::string name(77 - reply.size(), 'T');
  int below = -1;
  const std::string fullLine = recallLine(name, &below);
  ASSERT_EQ(("<" + name + "> " + reply).size(), 80u);
  EXPECT_EQ(fullLine, "<" + name + "> " + reply);
  EXPECT_EQ(below, 0) << "the row below holds something";
}

}  // namespace mervo::e2e
