/*
 * Shows and clears the session's two histories, and shows and changes the bot's profile. The
 * procedures work on the tables and the profile held in the ChatState and print straight to the
 * console, then pick a reply, except when a change of stats is abandoned. The two listings give
 * showListing a lambda that fetches an entry's text by its number. Of these procedures only
 * changeStats calls a save; clearing the histories works on the tables in memory.
 */
#include <string>

#include "commands/command_groups.h"
#include "commands/command_ops.h"
#include "memory/save.h"
#include "records/number.h"
#include "records/profile_file.h"

namespace mervo::commands {

using platform::Role;

namespace {

using records::screenNumber;

// clang-format off
constexpr ChoiceTable<> kHistoryReplies{10, {
    {1, "Pretty cool huh."},
    {2, "Tovald Brisko is so awesome."},
    {3, "Alot of talking going on here."},
    {4, "Cool little feature there."},
    {5, "Cool deal."},
    {6, "I dont have a very large brain."},
    {7, "Do I bore you?"},
    {8, "Whoa, you talk a lot."},
    {9, "Hrm............................................."},
}};
// clang-format on
static_assert(wellFormed(kHistoryReplies));

// clang-format off
constexpr ChoiceTable<> kBotHistoryReplies{10, {
    {1, "Amazing."},
    {2, "Do I talk too much?"},
    {3, "I dont talk that much."},
    {4, "So...like that?"},
    {5, "Tovald Brisko is awesome!"},
    {6, "Arrays are so cool."},
    {7, "Hrm....I have a pretty good memory huh.."},
    {8, "Cool."},
    {9, "La di..la..di...dah dah dah ..la dahh..."},
}};
// clang-format on
static_assert(wellFormed(kBotHistoryReplies));

// clang-format off
constexpr ChoiceTable<> kClearHistoryReplies{4, {
    {1, "Whew..thanks man."},
    {2, "Thanks!"},
    {3, "Dang...that was hard keeping track of all that."},
}};
// clang-format on
static_assert(wellFormed(kClearHistoryReplies));

// clang-format off
constexpr ChoiceTable<> kStatsReplies{5, {
    {1, "That was all about me."},
    {2, "My name is so cool."},
    {3, "I love my life."},
    {4, "My stats are ok."},
}};
// clang-format on
static_assert(wellFormed(kStatsReplies));

// clang-format off
constexpr ChoiceTable<> kChangeStatsReplies{4, {
    {1, "Thanks for the new settings."},
    {2, "Whoa..new stuff."},
    {3, "Cool name."},
}};
// clang-format on
static_assert(wellFormed(kChangeStatsReplies));

constexpr std::string_view kEmptyBotLine = "-* ERROR PROCESSING BOTS INPUT *-";

}  // namespace

void showHistory(ChatState& st) {
  const UserHistory& h = st.memory.userHistory;
  st.console().clear(Role::speech);
  constexpr ListingForm form{.heading = "All that you have said to me during this session.",
                             .entryColour = 10};
  // The second number says which of an entry's texts is wanted; it is ignored, as a history entry
  // has just one.
  showListing(st, form, h.count(), [&](int i, int) { return h.line(i); });
  pickReply(st, kHistoryReplies);
}

void showBotHistory(ChatState& st) {
  BotHistory& h = st.memory.botHistory;
  st.console().clear(Role::speech);
  constexpr ListingForm form{.heading = "All that I have said to you during this session.",
                             .entryColour = 14,
                             .doneLine = "---- <Done> ----"};
  // Numbered by the user's lines: while a command runs both tables hold the
  // same count.
  showListing(st, form, st.memory.userHistory.count(), [&](int i, int) {
    // The placeholder is put into the table itself, not just shown, so the history keeps it after
    // the listing. This is why h is not const here, unlike in showHistory.
    if (h.line(i).empty()) h.put(i, std::string(kEmptyBotLine));
    return h.line(i);
  });
  pickReply(st, kBotHistoryReplies);
}

void clearAllHistory(ChatState& st) {
  auto& c = st.console();
  // One line for each capture, so the loop has to run before captures is cleared: 3 captures give
  // three lines, none gives no line at all.
  for (int k = st.memory.captures.count(); k > 0; --k) {
    // Drawn anew for each line: a draw of 0.3 gives 4.8, which rounds to colour 5.
    c.setForeground(records::roundHalfEven(st.pickUniform() * 16));
    c.printLine(Role::speech, "Refreshing Brain...");
  }
  // The two histories go together, since showBotHistory takes its number of entries from the
  // user's table and would miscount if only one were emptied.
  st.memory.userHistory.clear();
  st.memory.botHistory.clear();
  st.memory.captures.clear();
  pickReply(st, kClearHistoryReplies);
}

void showStats(ChatState& st) {
  auto& c = st.console();
  const BotProfile& p = st.profile;
  const int sterm = st.memory.sterm.count(), learned = st.memory.learn.count();
  c.clear(Role::speech);
  c.printLine(Role::speech);
  c.setForeground(15);
  c.printLine(Role::speech, "Bots Status:");
  c.setForeground(14);
  c.printLine(Role::speech, "------------");
  c.printLine(Role::speech);
  c.setForeground(10);
  c.printLine(Role::speech, "Bots Name: " + p.botName);
  c.printLine(Role::speech, "Bots Age: " + screenNumber(p.botAge));
  c.printLine(Role::speech, "Master: " + p.masterName);
  c.printLine(Role::speech, "Masters Age: " + screenNumber(p.masterAge));
  c.setForeground(11);
  c.printLine(Role::speech, "I am talking to: " + st.run.userName);
  c.printLine(Role::speech, "I was last used on " + st.run.lastDate + ", at the time of " +
                                st.run.lastTime + ".");
  c.setForeground(3);
  // The text has no spaces next to the number, so any gap on the screen comes from screenNumber.
  c.printLine(Role::speech,
              "I've learned" + screenNumber(sterm) + "thing(s) with the /sterm command.");
  c.printLine(Role::speech,
              "I've learned" + screenNumber(learned) + "thing(s) with the /learn command.");
  c.printLine(Role::speech, "Total Learning Experiences: " + screenNumber(sterm + learned));
  c.setForeground(4);
  c.printLine(Role::keyPrompt);
  c.printLine(Role::keyPrompt, "Press a key..");
  st.console().takeKey();
  pickReply(st, kStatsReplies);
}

void changeStats(ChatState& st) {
  // The answers go into a copy that replaces the profile only once all four
  // are in: a signal, a hang-up or the end of input between two questions
  // leaves the profile, and what the end saves, as it was.
  BotProfile p = st.profile;
  promptField(st, "New Bot Name: ", Mark::none, p.botName);
  promptField(st, "New Bot Age: ", Mark::none, p.botAge);
  promptField(st, "Masters Name: ", Mark::none, p.masterName);
  promptField(st, "Masters Age: ", Mark::none, p.masterAge);
  // Asked once, after the fourth question, so it also covers an end at an earlier one. Returning
  // drops the copy with whatever was answered; nothing is saved and no reply is picked.
  if (st.console().inputEnded()) {
    st.console().print(Role::problem,
                       "Input ended before the last answer: the profile is left as it was.");
    st.console().printLine(Role::speech);
    return;
  }
  // Only the names have a fallback for an empty answer; the ages stay as promptField left them.
  if (p.botName.empty()) p.botName = "vanth";
  if (p.masterName.empty()) p.masterName = "Tovald";
  // The profile is replaced before the save, because saveState gets only the ChatState and knows
  // nothing of p. The copy is not used after the move.
  st.profile = std::move(p);
  memory::saveState(st);
  st.console().setForeground(15);
  st.console().printLine(Role::speech, ": Settings Saved.");
  pickReply(st, kChangeStatsReplies);
}

}  // namespace mervo::commands
