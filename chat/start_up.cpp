/*
 * Takes a chat from a blank state to its first greeting, or ends it before the turn loop begins.
 * startUp reads the profile, loads the stored memory, asks for a name until it gets one, replays
 * the last conversation if its record is long enough, and picks a greeting. The lines come from
 * tables whose slot 0 is a placeholder that pickNonZero rejects, and withNames fills in their
 * {bot} and {user}. Without a usable profile, control passes to stopWithoutProfile before anything
 * is loaded or written.
 */
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chat/chat.h"
#include "memory/loaders.h"
#include "memory/save.h"
#include "memory/write_notes.h"
#include "records/lower_case.h"
#include "records/number.h"
#include "records/profile_file.h"
#include "replies/reply_engine.h"
#include "state/conventions.h"

namespace mervo {

using platform::Role;

namespace {

// Greeting questions by r; r = 0 has none.
constexpr std::array<std::string_view, 14> kQuestions{{
    "",
    "My name is {bot}, what's your name?",
    "Who will I be talking to now?",
    "I'm {bot}, what's your name?",
    "What's your name?",
    "Hi..what's your name?",
    "Hello there stranger...what's your name?",
    "Whats up, i'm {bot}, what should I call you?",
    "Most people call me {bot}, what do people call you?",
    "Hi, i'm {bot}, i'm an Artificial Intelligence bot, what's your name?",
    "Hi, what's your name?",
    "Hrm...I dont think I know you..what's your name?",
    "Please type your name below.",
    "Thanks for opening me up, i'm {bot}, what's your name?",
}};

// The recall line by r; r = 0 has none.
constexpr std::array<std::string_view, 4> kRecallLines{{
    "",
    "Hey, I remember you.  This is our last conversation...",
    "This is our most recent conversation together..",
    "Hey, I remember our last conversation, maybe this will refresh your memory..",
}};

// Used when the typed name matches the profile's master name, both in lower case.
constexpr std::array<std::string_view, 8> kMasterGreetings{{
    "",
    "Hi Master {user}..nice seeing you again.",
    "Hello master..hows it going?",
    "Ah..my master....how are you?",
    "Hey..what's up master?",
    "Hey..it's {user}...my master...hows it going?",
    "Hey {user}, how are you doing?",
    "What's up {user}.. I mean..master.",
}};

// Used for every user other than the master.
constexpr std::array<std::string_view, 33> kGreetings{{
    "",
    "Hey {user}.",
    "Haven't seen you in awhile.",
    "Well..well.",
    "Hola.",
    "Hello.",
    "Hi.",
    "Howdy.",
    "Hey.",
    "Hrm.",
    "Hey there..",
    "At your request {user}.",
    "Wassup?",
    "Hey, hows it going?",
    "Que paso g.",
    "Yo YO YO...",
    "Sup.",
    "Hey.",
    "System Ready.",
    "Welcome to the Wonderful world of AI.",
    "Hi {user}.",
    "Wassup dood?",
    "Hey what up?",
    "Hey, how was your day?",
    "Hey, I love bean burritos.",
    "Sup SUp SUP.",
    "So.....hows it going?",
    "What's up {user}?",
    "How old are you {user}?",
    "How old are you?",
    "Whats your lucky number?",
    "What do you want to talk about?",
    "How has your day been {user}.",
}};

// Picks r of n until it is not 0, re-seeding before each pick when asked.
template <std::size_t N>
int pickNonZero(ChatState& st, bool reseedEachTime) {
  for (;;) {
    if (reseedEachTime) st.reseed();
    const int r = pickChoice(st, static_cast<int>(N));
    // Callers index their table with r unchecked, so both bounds matter: for the 4 recall lines
    // only 1, 2 and 3 get out, and anything else is drawn again.
    if (r > 0 && r < static_cast<int>(N)) return r;
  }
}

// Leaves its recall line in st.turn.reply, so runTurns finds a reply there and skips the
// answerLine it would otherwise start with.
void showRecall(ChatState& st, memory::HistoryHead& head) {
  auto& c = st.console();
  st.turn.reply = std::string(kRecallLines[pickNonZero<kRecallLines.size()>(st, false)]);

  c.clear(Role::speech);
  c.setForeground(14);
  c.printLine(Role::speech, "Time was: " + head.time + "  Date was: " + head.date);
  c.setForeground(3);
  c.printWrappedLine(Role::speech, botLine(st, st.turn.reply));
  c.peekKey(2000);

  // Has to come before the listing, which takes its lines from the two history tables. As an
  // example of the limit below, a count of 20.5 rounds up to 21, but with 18 records read the
  // listing stops at pair 18; with none read the upper limit is still 1, so it never falls below
  // the lower one.
  const int read = memory::readHistoryAll(st, head);

  // Pairs 1, 2, ... up to the first number that reaches the file's count
  // (pair 1 at least), and no further than the records read.
  const int pairs = records::clampedInt(std::ceil(head.count), 1, std::max(1, read));
  constexpr ListingForm form{.labels = {"I Said: ", "You Replied: "}};
  showListing(st, form, pairs, [&](int k, int line) {
    return line == 0 ? st.memory.botHistory.line(k) : st.memory.userHistory.line(k);
  });
}

void showWelcome(ChatState& st, const std::string& question) {
  auto& c = st.console();
  c.clear(Role::speech);
  c.setForeground(14);
  for (const std::string& row : welcomeBox()) c.printLine(Role::decoration, row);
  c.setForeground(4);
  c.locate(5, 5);
  c.printLine(Role::decoration, "**** Type /help to get help with Mervo ****");
  for (int i = 0; i < 3; ++i) c.printLine(Role::decoration);
  c.setForeground(15);
  c.printLine(Role::speech, botLine(st, question));
  c.printLine(Role::speech);
}

// What keeps the folder's profile from being used, and what to do about it.
std::vector<std::string> noProfileReport(ChatState& st, const records::ProfileLoad& load) {
  // In the root folder the prefix becomes empty, so that the path starts with one slash and not
  // two.
  const std::string folder = st.io.search.currentDirectory();
  const std::string file = (folder == "/" ? "" : folder) + "/" + records::kProfileFile;
  std::string why;
  // The file itself is tested before its contents, since the names mean something only after a
  // successful read. The last branch is reached by elimination.
  if (load.report.notRegular)
    why = file + " is not a regular file";
  else if (load.report.error == ENOENT)
    why = "there is no " + file;
  else if (load.report.error != 0)
    why = file + " cannot be read: " + std::strerror(load.report.error);
  else if (load.blank)
    why = file + " is empty";
  else if (load.profile.botName.empty())
    why = file + " holds no bot's name";
  else if (load.profile.masterName.empty())
    why = file + " holds no master's name";
  else
    why = file + " holds a name longer than a profile may hold";
  return {"mervo: cannot start: " + why,
          "mervo: run mervo-setup in " + folder +
              " to make a profile there, or mervo -C DIR for a folder DIR that has one"};
}

}  // namespace

// The stage is still settingUp here, so a signal during the key wait makes signalEnd save nothing.
ChatEnd stopWithoutProfile(ChatState& st, const records::ProfileLoad& load) {
  auto& c = st.console();
  // The screen's message; the line form tells the lines of the report,
  // which follow on standard error once the screen is given back.
  c.printLine(Role::decoration, "Error loading botsetup file.  Run mervo-setup.");
  c.printLine(Role::keyPrompt);
  c.printLine(Role::keyPrompt, "<Press a key>");
  c.takeKey();
  return ChatEnd{.status = 1, .report = noProfileReport(st, load)};
}

std::optional<ChatEnd> startUp(ChatState& st) {
  auto& c = st.console();
  // main reads the profile before it locks the folder, so this second read can still find it
  // unusable.
  records::ProfileLoad load = records::readProfile(st.io.files);
  if (!load.usable) return stopWithoutProfile(st, load);
  st.profile = std::move(load.profile);
  memory::noteLoad(st, records::kProfileFile, load.report);
  // Only now: a start that ends for want of a profile leaves no file behind.
  memory::saveModeWord(st, "help");

  memory::loadTimeDate(st);
  memory::loadSterm(st);
  memory::loadLearn(st);
  // From here on signalEnd and failedReport save the memory. Set any earlier, an interrupted load
  // could write half-filled tables over the stored files.
  st.run.stage = ChatState::Stage::loaded;

  // Picked once, outside the loop, so the same question returns after /help. No user name exists
  // yet, and the questions use only {bot}.
  const std::string question = withNames(kQuestions[pickNonZero<kQuestions.size()>(st, true)], st);

  for (;;) {
    showWelcome(st, question);
    c.setForeground(10);
    // An empty line just prompts again; the name stays empty past this loop only when the input
    // has ended.
    do {
      c.print(Role::prompt, "** First name: ");
      st.run.userName = c.readLine();
    } while (st.run.userName.empty() && !c.inputEnded());
    // Input that ends before a name ends the chat as /exit would.
    if (st.run.userName.empty()) return ChatEnd{.status = shutDown(st)};
    if (st.run.userName != "/help") break;
    c.printLine(Role::speech);
    c.setForeground(11);
    c.printLine(Role::speech, "Dont type /help yet.  Type your name here.");
    c.printLine(Role::speech, "Then on the next input type /help.");
    c.peekKey(6000);
    c.clear(Role::speech);
  }
  // Done before the history is looked up, because saveForEnd names the history file from this same
  // lower-case name: "Bob" and "bob" share one conversation.
  lowerCase(st.run.userName);

  memory::HistoryHead head;
  memory::readHistoryFirst(st, head);
  if (head.count >= memory::kRecalledHistory) showRecall(st, head);

  // The stored master name keeps the case it was typed in; the typed user
  // name is already lower-case.
  std::string master = st.profile.masterName;
  // Only the copy is changed, so the profile keeps its spelling: a stored "Bob" matches a typed
  // "BOB" as "bob".
  lowerCase(master);
  if (st.run.userName == master)
    st.run.greeting =
        withNames(kMasterGreetings[pickNonZero<kMasterGreetings.size()>(st, false)], st);
  else
    st.run.greeting = withNames(kGreetings[pickNonZero<kGreetings.size()>(st, true)], st);
  // No end to report, so runChat goes on to runTurns, whose first screen shows the greeting in
  // place of the reply.
  return std::nullopt;
}

}  // namespace mervo
