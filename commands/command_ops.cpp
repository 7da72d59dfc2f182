/*
 * Answers unknown commands, starts other programs and deletes files for the command procedures.
 * Trouble is told to the user and never thrown from here: a program that does not start goes to
 * memory::tellFailure and comes back as false, and a missing file gets a line on the screen.
 */
#include "commands/command_ops.h"

#include <cerrno>
#include <cstring>

#include "memory/save.h"
#include "memory/write_notes.h"

namespace mervo::commands {

using platform::Role;

namespace {

// clang-format off
constexpr ChoiceTable<> kUnknownCommand{10, {
    {1, "Unknown Command dumb nerd."},
    {2, "Unknown Command."},
    {3, "Unrecognizable Command. Try Again or something."},
    {4, "I was unable to process your desired command."},
    {5, "Unknown Command. ERROR CODE#696969 <420>"},
    {6, "I would really like to do that command, but I have no clue how."},
    {7, "Type the command correctly...please."},
    {8, "Unknown Command In Module BOT at Code Address 234-78-2379-tovald-is-cool."},
    {9, "Unkown Command, please type it right."},
}};
// clang-format on
static_assert(wellFormed(kUnknownCommand));

}  // namespace

void unknownCommandReply(ChatState& st) { pickReply(st, kUnknownCommand); }

void runCompanion(ChatState& st, std::string_view mode) {
  // The mode is written ahead of the start, as run is given the program's name alone and no
  // argument to carry it.
  memory::saveModeWord(st, mode);
  runProgram(st, kCompanionProgram);
}

bool runProgram(ChatState& st, const std::string& program) {
  const platform::FileResult started = st.io.runner.run(program);
  if (started) return true;
  memory::tellFailure(st, {"start", program, std::strerror(started.error)});
  return false;
}

void deleteFile(ChatState& st, const std::string& name) {
  if (memory::removeFile(st, name).error == ENOENT)
    st.console().printLine(Role::speech, "File not found");
}

}  // namespace mervo::commands
