/*
 * Prints the command table as three pages, waiting for a key after each. showHelpPages sends them
 * through one PageLines, which counts the rows and pauses when a page outgrows the screen.
 * printHelpPage gives each entry in two forms, padded table rows and one plain line, under
 * different roles.
 */
#include "companion/help_pages.h"

#include "companion/screens.h"

namespace mervo::companion {

using platform::Role;

std::string helpLine(std::string_view command, std::string_view text) {
  std::string line(command);
  // Pads or cuts to 21 characters, so a longer command would lose its end. The text then starts in
  // column 24, after the bar and a space.
  line.resize(kHelpCommandWidth, ' ');
  line += kBar;
  line += ' ';
  line += text;
  if (line.size() < kHelpLineWidth) line.resize(kHelpLineWidth, ' ');
  return line;
}

std::string helpSeparator() {
  std::string line(kHelpCommandWidth, kRule);
  line += kCross;
  // The cross stands in column 22, under the bar of helpLine, and 45 rules fill the line to 67.
  line.append(kHelpLineWidth - kHelpCommandWidth - 1, kRule);
  return line;
}

void PageLines::printLine(Role role, std::string_view text) {
  platform::Screen& screen = console_.screen();
  const int last = screen.rows();
  // The count comes first in the test so that it rises for every line. On 25 rows, 24 lines leave
  // the cursor on row 25, and the next one pauses before it can scroll row 1 away.
  if (++fresh_ >= last && screen.cursorRow() == last && screen.cursorCol() == 1) {
    // The pause takes the last row, and the next line takes its place.
    const int fg = screen.foreground();
    console_.setForeground(15);
    console_.print(Role::keyPrompt, kMoreLine);
    console_.takeKey();
    console_.locate(last, 1);
    console_.print(Role::decoration, std::string(kMoreLine.size(), ' '));
    console_.locate(last, 1);
    console_.setForeground(fg);
    // The line about to be printed is the first of the new screenful.
    fresh_ = 1;
  }
  console_.printLine(role, text);
}

void PageLines::clear(Role role) {
  console_.clear(role);
  fresh_ = 0;
}

namespace {

// The rules between the rows: a stream of lines does without them.
void printRule(PageLines& console) { console.printLine(Role::decoration, helpSeparator()); }

}  // namespace

std::string plainHelpLine(const HelpEntry& entry) {
  std::string line(entry.command);
  line += ":";
  // Trailing spaces in the table are dropped so that the parts join with a single space, as in
  // "something you taught MERVO using".
  for (std::string_view text : entry.lines) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) continue;
    line += ' ';
    line += text;
  }
  return line;
}

void printHelpPage(PageLines& console, int page) {
  console.setForeground(14);
  if (page > 1) console.clear(Role::speech);
  // The table's columns and rules are for the eye: a stream of lines, which
  // a screen reader speaks, has each command and what it does as one line of
  // text in their place.
  console.printLine(Role::decoration, helpLine("Command:", "What it Does:"));
  printRule(console);
  const HelpEntry* last = nullptr;
  for (const HelpEntry& e : kHelpTable)
    if (e.page == page) last = &e;
  for (const HelpEntry& e : kHelpTable) {
    if (e.page != page) continue;
    bool first = true;
    for (std::string_view text : e.lines) {
      if (text.empty()) continue;
      console.printLine(Role::decoration, helpLine(first ? e.command : std::string_view(), text));
      first = false;
    }
    // Goes straight to the console, so this line is not counted and cannot set off the pause.
    console.console().printLine(Role::caption, plainHelpLine(e));
    // Page 1 ends without a rule; pages 2 and 3 have one after their last entry too.
    if (page != 1 || &e != last) printRule(console);
  }
}

namespace {

void pressForMore(PageLines& console) {
  console.printLine(Role::keyPrompt, "Press a key to see more..");
  console.takeKey();
}

}  // namespace

void showHelpPages(platform::Services& services) {
  PageLines console(services.console);
  printHelpPage(console, 1);
  console.printLine(Role::speech);
  console.setForeground(15);
  pressForMore(console);

  printHelpPage(console, 2);
  console.setForeground(15);
  console.printLine(Role::speech);
  pressForMore(console);

  // The longest page: 23 table lines and 5 closing ones. On a screen of 25 rows the pause falls
  // before the line that starts "Try man mervo".
  printHelpPage(console, 3);
  console.setForeground(10);
  console.printLine(Role::speech, "That's all of the Commands and help.");
  console.printLine(Role::speech, "Try man mervo for deeper");
  console.printLine(Role::speech, "detail on a few of the commands.");
  console.printLine(Role::keyPrompt);
  console.printLine(Role::keyPrompt, "Press a key..");
  console.takeKey();
}

}  // namespace mervo::companion
