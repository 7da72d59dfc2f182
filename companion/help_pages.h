// The three pages of command help.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace mervo::companion {

struct HelpEntry {
  int page;
  std::string_view command;
  // The description, one text a screen line; unused lines are empty.
  std::array<std::string_view, 3> lines;
};

// In page order. /m is left out on purpose: it is not for users.
// clang-format off
constexpr HelpEntry kHelpTable[] = {
    {1, "/bothistory", {"Shows everything the bot has said to you. "}},
    {1, "/changestats", {"Lets you change some of the bots status."}},
    {1, "/clearallhistory", {"Clears History & Bothistory."}},
    {1, "/erasesterm", {"Deletes all the Sterm Memory."}},
    {1, "/coloron", {"Turns on a lame color add-on type thing."}},
    {1, "/coloroff", {"Turn off the lame color add-on type thing."}},
    {1, "/dir", {"Shows files your current directory."}},
    {1, "/eraselearn", {"Deletes all the bots memory that you have", "created using the /learn command."}},
    {2, "/exit", {"Exits the program."}},
    {2, "/forgetlearn", {"Forgets(deletes) something you taught  ", "MERVO using the /learn command."}},
    {2, "/history", {"Shows all the stuff you have said."}},
    {2, "/learn", {"Lets you teach the bot a word.  (The word, ", "a name, a number, a color, etc etc. "}},
    {2, "/runsetup", {"Lets you run the Setup Program, where you", "can edit the bots profile."}},
    {2, "/save", {"Saves the bots Profile."}},
    {2, "/search", {"Search for a file in your current directory."}},
    {3, "/showlearn", {"Shows all the words you have taught your bot", "using the /learn command."}},
    {3, "/showsterm", {"Show all the Sterm Memory."}},
    {3, "/sleep", {"Puts the bot to sleep. (Also performs the", "/clearallhistory command)"}},
    {3, "/stats", {"Shows the bots current status."}},
    {3, "/sterm",
     {"One of the coolest commands.  Kind of like", "the /learn command, but, you can use big",
      "sentences, words, whatever you want."}},
    {3, "/time", {"Shows the Time and Date."}},
    {3, "/forgetsterm",
     {"Allows you to remove a specific sterm number.", "(Do /showsterm to find the sterm number.)"}},
    {3, "/about", {"Tells about MERVO. With some high class GFX"}},
};
// clang-format on

constexpr int kHelpCommandWidth = 21;
constexpr int kHelpLineWidth = 67;
constexpr char kBar = '\xB3';    // │
constexpr char kRule = '\xC4';   // ─
constexpr char kCross = '\xC5';  // ┼

// One table line: the command column, the bar, a space and the text,
// filled out with spaces to the table's width (a longer text is kept whole).
std::string helpLine(std::string_view command, std::string_view text);
std::string helpSeparator();
// An entry as the line form prints it: the command, a colon and its whole
// description as one line of text ("/save: Saves the bots Profile.").
std::string plainHelpLine(const HelpEntry& entry);

inline constexpr std::string_view kMoreLine = "---- <more> ----";

// Prints the lines of a page. A page taller than the screen pauses before
// its first line would scroll away unread: "---- <more> ----" on the last
// row and a key wait, and the next line takes the pause's place.
class PageLines {
 public:
  // The rows above the console's cursor count as the page's own.
  explicit PageLines(platform::Console& console)
      : console_(console), fresh_(console.screen().cursorRow() - 1) {}
  void printLine(platform::Role role, std::string_view text = {});
  // Clears the screen: a new page begins.
  void clear(platform::Role role);
  void setForeground(int fg) { console_.setForeground(fg); }
  int takeKey() { return console_.takeKey(); }
  platform::Console& console() { return console_; }

 private:
  platform::Console& console_;
  int fresh_;  // rows printed since the page began or last paused
};

// Clears the screen first for pages 2 and 3; page 1 goes on the screen as
// it stands. Prints the page's table without its closing lines.
void printHelpPage(PageLines& console, int page);

}  // namespace mervo::companion
