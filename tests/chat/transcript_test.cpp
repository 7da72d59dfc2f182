// A whole conversation through the turn loop, line by line with its picks,
// checking the bot's line of every screen the user sees.
#include "chat_fixture.h"

#include <algorithm>

using namespace mervo;
using namespace mervo::testing;

namespace {

struct Exchange {
  const char* line;
  std::vector<float> picks;
  const char* botLine;  // on the screen that follows the line
};

// The bot's line as the screen shows it from row 7, wrapped rows joined.
std::string botLine(const platform::CellGrid& g) {
  std::string s = g.rowText(6);
  if (!blank(g.rowText(7))) s += g.rowText(7);
  return trimmed(s);
}

bool atPrompt(const platform::CellGrid& g) {
  const std::vector<std::string> rows = trimmedRows(g);
  return std::find(rows.begin(), rows.end(), "<You>") != rows.end();
}

}  // namespace

TEST_F(ChatFixture, ConversationTranscript) {
  const std::vector<Exchange> talk = {
      {"i have a cat", {pick(2, 5)}, "<tom> That's cool that you have  a cat.."},
      {"my dog is sick", {pick(1, 6)}, "<tom> Ok...tell me more about how your  dog is sick.."},
      {"hehe", {pick(1, 10)}, "<tom> Hehe.."},
      {"how are you", {pick(7, 10)}, "<tom> I'm good."},
      {"not very good", {pick(4, 6)}, "<tom> I'm sorry to hear that..please..tell me why."},
      {"Why?", {pick(3, 10)}, "<tom> Good question."},
      // r = 7 has no text: the repeat is replaced by an echo of line 3.
      {"oh hi there", {pick(7, 10), 0.6f, 2.5f / 7}, "<tom> hehe"},
      {"welcome back", {pick(5, 6)}, "<tom> Your so polite sam."},
      {"thank you", {pick(2, 10)}, "<tom> Your welcome."},
      // r = 0 keeps the reply, the score still rises; a default remark follows.
      {"good job", {0.0f, 0.0f, pick(7, 30)}, "<tom> So..sam, am I cool bot or what?"},
      {"what's your name?", {pick(2, 4)}, "<tom> My name is tom."},
  };

  writeProfile("\"Tom\",3,\"ann\",30,0,0");
  picks({pick(2, 14), pick(5, 33), 0.0f, pick(1, 30)});  // question, greeting, first pass
  f.terminal.typeLine("Sam");
  for (const auto& e : talk) {
    f.terminal.typeLine(e.line);
    f.terminal.expire();
    f.random.values.insert(f.random.values.end(), e.picks.begin(), e.picks.end());
  }
  f.terminal.typeLine("bye");
  picks({pick(9, 12)});
  f.terminal.expire();
  f.terminal.keepScreens = true;

  EXPECT_EQ(runChat(st).status, 0);

  std::vector<std::string> shown;
  for (const auto& g : f.terminal.screens)
    if (atPrompt(g) && (shown.empty() || shown.back() != botLine(g))) shown.push_back(botLine(g));
  ASSERT_EQ(shown.size(), talk.size() + 1);
  EXPECT_EQ(shown[0], "<tom> Hello.");
  for (std::size_t i = 0; i < talk.size(); ++i)
    EXPECT_EQ(shown[i + 1], talk[i].botLine) << talk[i].line;

  EXPECT_EQ(st.turn.reply, "Later sam!");
  // +1 "how are you", +1 "welcome", +20 "good job", -1 for the second default remark.
  EXPECT_EQ(f.files.files["botsetup"], "\"tom\",3,\"ann\",30,0,21\r\n");
  EXPECT_EQ(st.memory.captures.count(), 2);
  EXPECT_EQ(st.memory.captures.entry(1), "4a cat");
  EXPECT_EQ(st.memory.userHistory.count(), 12);
  EXPECT_EQ(st.memory.userHistory.line(6), "Why?");  // stored as typed
  EXPECT_EQ(f.files.files.count("sam.h"), 0u);       // fewer than 15 lines
  EXPECT_EQ(f.random.remaining(), 0u);
}
