/*
 * Matches the typed line against one table of command names and runs the procedure of the first
 * row that fits. The procedures share the ChatState and leave their results in it, so the answer
 * only says whether the chat should end. A line that fits no row goes to unknownCommand.
 */
#include "commands/commands.h"

#include <string_view>

#include "commands/command_groups.h"

namespace mervo {

namespace {

using namespace commands;

enum class Match : unsigned char { wholeLine, anywhere };

struct CommandRow {
  std::string_view name;
  Match match;
  void (*run)(ChatState&);  // none for /exit, whose whole work is the end
};

// Tried in this order; the first row that matches runs.
constexpr CommandRow kCommands[] = {
    {"/stats", Match::wholeLine, showStats},
    {"/changestats", Match::wholeLine, changeStats},
    {"/save", Match::wholeLine, saveMemory},
    {"/eraselearn", Match::wholeLine, eraseLearn},
    {"/runsetup", Match::wholeLine, runSetup},
    {"/showlearn", Match::wholeLine, showLearn},
    {"/exit", Match::wholeLine, nullptr},
    {"/dir", Match::wholeLine, listDirectory},
    {"/coloron", Match::wholeLine, colourOn},
    {"/coloroff", Match::wholeLine, colourOff},
    {"/forgetlearn", Match::wholeLine, forgetLearn},
    {"/learn", Match::wholeLine, learnFact},
    {"/history", Match::wholeLine, showHistory},
    {"/bothistory", Match::wholeLine, showBotHistory},
    {"/search", Match::wholeLine, searchFiles},
    {"/m", Match::wholeLine, raiseScore},
    {"/clearallhistory", Match::wholeLine, clearAllHistory},
    {"/sterm", Match::wholeLine, addSterm},
    {"/sleep", Match::wholeLine, sleepScreen},
    {"/time", Match::wholeLine, showClock},
    {"/erasesterm", Match::wholeLine, eraseSterm},
    {"/showsterm", Match::anywhere, showSterm},
    {"/help", Match::wholeLine, showHelp},
    {"/about", Match::wholeLine, showAbout},
    {"/forgetsterm", Match::wholeLine, forgetSterm},
};

// A line "please /showsterm now" runs showSterm, while "/learn " with a trailing space is not
// "/learn" and counts as unknown.
bool matches(const CommandRow& row, std::string_view line) {
  if (row.match == Match::anywhere) return line.find(row.name) != std::string_view::npos;
  return line == row.name;
}

}  // namespace

bool runCommand(ChatState& st) {
  st.reseed();
  // Commands that set no colour of their own start in this one; the /forgetlearn prompt relies on
  // it.
  st.console().setForeground(2);
  for (const CommandRow& row : kCommands) {
    if (!matches(row, st.turn.inputLine)) continue;
    // Must come before the call, as the /exit row holds a null pointer.
    if (!row.run) return true;
    row.run(st);
    return false;
  }
  unknownCommand(st);
  return false;
}

}  // namespace mervo
