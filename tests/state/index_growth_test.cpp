// The lookups of both pair tables at the sizes where their indexes grow: a
// table whose index fills to its last cell would search for ever for a line
// that matches nothing, so each size is tried in a child that must end in
// time.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "state/chat_state.h"

using namespace mervo;

namespace {

// Text i of a fill: its first three bytes differ from every other's, so
// that both indexes hold one key per text.
std::string distinctText(int i) {
  return std::string{static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26), '-'} +
         "text";
}

// Lower case without a dash: neither equal to nor holding any text.
constexpr const char* kAbsentLine = "a line that matches nothing at all";

// Both lookups agree with what the table holds: the absent line finds
// nothing, and each text found at slot i is found there again.
template <class Table>
bool looksUpRight(const Table& t, const char* when) {
  bool right = t.firstEqual(kAbsentLine) == 0 && t.firstWithin(kAbsentLine) == 0;
  for (int i = 1; i <= t.count(); ++i) {
    const std::string& text = t.text(i, 0);
    right = right && t.firstEqual(text) == i && t.firstWithin("<" + text + ">") == i;
  }
  if (!right) std::fprintf(stderr, "%s: count %d looked up wrong\n", when, t.count());
  return right;
}

// Fills a table with n distinct texts, looking up after every add (the
// index grows as it goes), then after building it whole, after a removal
// down to n and after a change of a text in place.
template <class Table>
bool growsAndEditsRight(int n) {
  Table t;
  for (int i = 1; i <= n; ++i) {
    t.add(distinctText(i), "said");
    if (!looksUpRight(t, "add")) return false;
  }
  t.setCount(n - 1);
  t.setCount(n);  // stale: the next lookup builds the index again
  if (!looksUpRight(t, "build")) return false;
  t.add(distinctText(n + 1), "said");
  t.remove(1);
  if (t.count() != n || !looksUpRight(t, "forget")) return false;
  t.put(n / 2, distinctText(n + 2), "changed");
  return looksUpRight(t, "change");
}

// Runs the check in a child given two seconds; a child that spins is
// ended by the alarm.
template <class Table>
::testing::AssertionResult endsInTime(int n) {
  const pid_t pid = ::fork();
  if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
  if (pid == 0) {
    ::alarm(2);
    ::_exit(growsAndEditsRight<Table>(n) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status))
    return ::testing::AssertionFailure()
           << "still looking after two seconds (signal " << WTERMSIG(status) << ")";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return ::testing::AssertionFailure() << "a lookup found the wrong slot";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(IndexGrowth, LookupsEndAndFindTheirSlotsAtEveryGrowthPoint) {
  for (const int n : {63, 64, 65, 127, 128, 129}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(endsInTime<StermTable>(n)) << "triggers";
    EXPECT_TRUE(endsInTime<LearnTable>(n)) << "facts";
  }
}
