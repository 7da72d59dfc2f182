#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "commands/command_groups.h"
#include "commands/command_ops.h"
#include "memory/save.h"
#include "records/number.h"
#include "records/profile_file.h"

namespace mervo::commands {

using platform::Role;

namespace {

// clang-format off
constexpr ChoiceTable<> kSaveReplies{4, {
    {1, "Memory saved."},
    {2, "Learning is so great."},
    {3, "New settings saved {user}."},
}};
// clang-format on
static_assert(wellFormed(kSaveReplies));

// clang-format off
constexpr ChoiceTable<> kRunSetupReplies{5, {
    {1, "Thanks, I needed that."},
    {2, "Heck yeah."},
    {3, ":)"},
    {4, "Thanks {user}."},
}};
// clang-format on
static_assert(wellFormed(kRunSetupReplies));

// clang-format off
constexpr ChoiceTable<> kSearchReplies{7, {
    {1, "Search is done."},
    {2, "Find it?"},
    {3, "Search is Over."},
    {4, "Find what you were looking for?"},
    {5, "Initializing Search...Done."},
    {6, "Cool little search thing huh."},
}};
// clang-format on
static_assert(wellFormed(kSearchReplies));

// clang-format off
constexpr ChoiceTable<> kColourOnReplies{7, {
    {1, "Colors."},
    {2, "It's so colorful in here!"},
    {3, "Ah..pretty colors."},
    {4, "Who turned on the lights?!"},
    {5, "Hey, I like it dark."},
    {6, "All the colors."},
}};
// clang-format on
static_assert(wellFormed(kColourOnReplies));

// clang-format off
constexpr ChoiceTable<> kColourOffReplies{5, {
    {1, "Thank you {user}.."},
    {2, "Ahh, I liked it with colors."},
    {3, "About time you turned it off."},
    {4, "Heck yeah, I like dark way better."},
}};
// clang-format on
static_assert(wellFormed(kColourOffReplies));

// clang-format off
constexpr ChoiceTable<> kTimeReplies{7, {
    {1, "Time sucks."},
    {2, "That was my Internal System Clock, humans call it `Time`."},
    {3, "What time is it?"},
    {4, "My clock is a little weird sometimes."},
    {5, "It's all about the time."},
    {6, "It's about time you checked the time."},
}};
// clang-format on
static_assert(wellFormed(kTimeReplies));

// clang-format off
constexpr ChoiceTable<> kAboutReplies{5, {
    {1, "Pretty cool huh.."},
    {2, "Did you like that?"},
    {3, "Yup.."},
    {4, "My writer is so cool.."},
}};
// clang-format on
static_assert(wellFormed(kAboutReplies));

// clang-format off
constexpr ChoiceTable<> kSleepReplies{5, {
    {1, "Ahh..thanks for the sleep command."},
    {2, "Sleeping is great.."},
    {3, "Why did you wake me up?!"},
    {4, "Hey, I wasnt dont sleeping yet.."},
}};
// clang-format on
static_assert(wellFormed(kSleepReplies));

std::string padRight(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string padLeft(const std::string& s, std::size_t width) {
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// mm-dd-yy  hh:mm in local time.
std::string listingDate(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "";
  char buf[32];
  std::strftime(buf, sizeof buf, "%m-%d-%y  %H:%M", &local);
  return buf;
}

// The folder listing pauses after each screenful, as a paged listing of a
// command interpreter does; the pause line itself takes the last row.
// Escape at a pause leaves the listing: no pause follows.
class PagedLines {
 public:
  explicit PagedLines(ChatState& st) : st_(st) {}
  void line(const std::string& text) {
    auto& c = st_.console();
    c.printLine(Role::speech, text);
    if (!left_ && ++lines_ == kScreenful) {
      c.print(Role::keyPrompt, "Press any key to continue . . .");
      left_ = c.takeKey() == platform::kEscape;
      c.printLine(Role::speech);
      lines_ = 0;
    }
  }
  bool left() const { return left_; }

 private:
  static constexpr int kScreenful = 23;
  ChatState& st_;
  int lines_ = 0;
  bool left_ = false;
};

// One cell of the search listing: the name in 8 columns, the dot and
// extension in 4, then the directory mark. A name that does not fit is shown
// whole and its cell widened to a multiple of the cell width.
std::string searchCell(const platform::DirEntry& e) {
  constexpr std::size_t kCell = 18;
  const std::string mark = e.isDirectory ? "<DIR> " : "      ";
  std::string base = e.name, ext;
  const std::size_t dot = e.name.rfind('.');
  if (e.name != "." && e.name != ".." && dot != std::string::npos && dot > 0) {
    base = e.name.substr(0, dot);
    ext = e.name.substr(dot);
  }
  if (base.size() <= 8 && ext.size() <= 4) return padRight(base, 8) + padRight(ext, 4) + mark;
  std::string cell = e.name + " " + mark;
  return padRight(cell, (cell.size() + kCell - 1) / kCell * kCell);
}

// A pattern names entries of the current folder only: one that reaches into
// another folder lists nothing.
bool staysInFolder(const std::string& pattern) {
  return pattern.find('/') == std::string::npos && pattern.rfind("..", 0) != 0;
}

void listPattern(ChatState& st, const std::string& pattern) {
  auto& c = st.console();
  auto& search = st.io.search;
  c.printLine(Role::speech, search.currentDirectory());
  if (!staysInFolder(pattern)) return;
  const std::vector<platform::DirEntry> entries = search.list(pattern);
  if (entries.empty()) return;
  const std::size_t width = static_cast<std::size_t>(c.screen().cols());
  std::size_t column = 0;
  for (const auto& e : entries) {
    const std::string cell = searchCell(e);
    if (column > 0 && column + cell.size() > width) {
      c.printLine(Role::speech);
      column = 0;
    }
    c.print(Role::speech, cell);
    column += cell.size();
  }
  c.printLine(Role::speech);
  c.printLine(Role::speech, " " + std::to_string(search.freeBytes()) + " Bytes free");
}

}  // namespace

void saveMemory(ChatState& st) {
  memory::saveState(st);
  pickReply(st, kSaveReplies);
}

void runSetup(ChatState& st) {
  auto& c = st.console();
  st.turn.inputLine.clear();
  if (!runProgram(st, kSetupProgram)) {
    // Nothing has changed: the profile stays as it is, unsaved.
    pickReply(st, kRunSetupReplies);
    return;
  }
  // A botsetup the set-up left unusable (or took away) gives way to the
  // profile as it was, which the save then writes back.
  records::reloadProfile(st.io.files, st.profile);
  memory::saveState(st);

  c.setForeground(11);
  c.printLine(Role::speech);
  c.printLine(Role::speech, "            New Settings");
  c.printLine(Role::speech, std::string(36, '-'));
  c.printLine(Role::speech);

  const BotProfile& p = st.profile;
  const int learned = st.memory.learn.count(), sterm = st.memory.sterm.count();
  c.setForeground(10);
  c.printLine(Role::speech, "Bots Name: " + p.botName);
  c.printLine(Role::speech, "Masters Name: " + p.masterName);
  c.printLine(Role::speech, "Bots Age: " + records::screenNumber(p.botAge));
  c.printLine(Role::speech, "Masters Age: " + records::screenNumber(p.masterAge));
  c.printLine(Role::speech, "Sterm: " + records::screenNumber(sterm));
  c.printLine(Role::speech, "/learned: " + records::screenNumber(learned));
  c.printLine(Role::speech, "Total learned: " + records::screenNumber(learned + sterm));

  c.setForeground(11);
  c.printLine(Role::speech);
  c.printLine(Role::speech, std::string(37, '-'));
  c.setForeground(4);
  // On a 24-row screen the prompt lands on the last row, where a line break
  // would scroll the banner's top off the screen.
  const bool lastRow = c.screen().cursorRow() == c.screen().rows();
  constexpr std::string_view kPrompt = "           <Press any Key>";
  if (lastRow)
    c.print(Role::keyPrompt, kPrompt);
  else
    c.printLine(Role::keyPrompt, kPrompt);
  st.console().takeKey();
  pickReply(st, kRunSetupReplies);
}

void listDirectory(ChatState& st) {
  auto& c = st.console();
  auto& search = st.io.search;
  const std::vector<platform::DirEntry> entries = search.list("");
  PagedLines out(st);
  out.line(" Directory of " + search.currentDirectory());
  out.line("");
  for (const auto& e : entries) {
    if (out.left()) break;  // the closing lines follow as at the end
    std::string size = e.isDirectory ? "<DIR>" : std::to_string(e.size);
    out.line(padRight(e.name, 24) + " " + padLeft(size, 12) + "  " + listingDate(e.modified));
  }
  out.line(padLeft(std::to_string(entries.size()), 9) + " file(s)" +
           padLeft(std::to_string(search.freeBytes()), 16) + " bytes free");
  c.setForeground(4);
  c.printLine(Role::keyPrompt, "******** Press a key to Continue **********");
  st.console().takeKey();
  st.turn.reply = "That was my current directory.";
}

void searchFiles(ChatState& st) {
  auto& c = st.console();
  c.setForeground(14);
  c.printLine(Role::speech, botLine(st, "What should I search for?"));
  c.setForeground(10);
  c.printLine(Role::speech);
  promptField(st, "<you> ", Mark::none, st.turn.inputLine);

  c.clear(Role::speech);
  c.setForeground(14);
  c.printLine(Role::speech, "Search Results. ");
  c.setForeground(10);
  listPattern(st, st.turn.inputLine);
  c.setForeground(4);
  c.printLine(Role::keyPrompt, "<Press a key to continue>");
  st.console().takeKey();
  pickReply(st, kSearchReplies);
}

void raiseScore(ChatState& st) { st.profile.score += 5; }

void colourOn(ChatState& st) {
  st.display.colourMode = ColourMode::on;
  st.console().clear(Role::speech);
  pickReply(st, kColourOnReplies);
}

void colourOff(ChatState& st) {
  auto& c = st.console();
  c.clear(Role::speech);
  // 3 on 0 are the colours the turn screen takes while colour mode is off.
  if (st.display.foreground == 3 && st.display.background == 0) {
    st.turn.reply = "Color Mode if already off.";
    return;
  }
  st.display.foreground = 3;
  st.display.background = 0;
  c.setColours(3, 0);
  // Seen only for the moment before the clear.
  c.printLine(Role::decoration, "Reseting Color Matrix.");
  c.clear(Role::decoration);
  st.display.colourMode = ColourMode::off;
  pickReply(st, kColourOffReplies);
}

void showClock(ChatState& st) {
  auto& c = st.console();
  auto& clock = st.io.clock;
  c.clear(Role::speech);
  for (;;) {
    c.setForeground(3);
    c.locate(1, 1);
    c.printLine(Role::speech, clock.timeOfDay());
    c.setForeground(14);
    c.locate(2, 1);
    c.printLine(Role::speech, clock.date());
    c.printLine(Role::speech);
    for (int i = 0; i < 100; ++i) {
      c.setForeground(15);
      c.locate(4, 1);
      c.printLine(Role::keyPrompt, "Press any key to Continue");
    }
    // The refresh blocks on the keyboard between two drawings of the clock;
    // the key that ends the clock is taken, as the prompt asks for it.
    if (c.peekKey(200)) {
      c.takeKey();
      break;
    }
  }
  pickReply(st, kTimeReplies);
}

void showHelp(ChatState& st) {
  runCompanion(st, "help");
  st.turn.reply = "Did you find what you needed?";
}

void showAbout(ChatState& st) {
  runCompanion(st, "about");
  pickReply(st, kAboutReplies);
}

void sleepScreen(ChatState& st) {
  auto& c = st.console();
  c.clear(Role::speech);
  memory::saveModeWord(st, "sleep");
  c.peekKey(1000);
  runProgram(st, kCompanionProgram);
  c.clear(Role::speech);
  // Then as if /clearallhistory had been typed: the dispatch's reseed and
  // colour come first, as they do for every command.
  st.turn.inputLine = "/clearallhistory";
  st.reseed();
  c.setForeground(2);
  clearAllHistory(st);
  pickReply(st, kSleepReplies);
}

void unknownCommand(ChatState& st) { unknownCommandReply(st); }

}  // namespace mervo::commands
