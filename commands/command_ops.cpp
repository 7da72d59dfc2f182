#include "commands/command_ops.h"

#include <cerrno>

#include "memory/write_notes.h"
#include "records/profile_file.h"

namespace mervo::commands {

namespace {

constexpr ReplyPick kUnknownCommand{10, {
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

std::string fillText(const ChatState& st, Fill fill) {
  switch (fill) {
    case Fill::userName: return st.run.userName;
    case Fill::subjectText: return st.turn.subjectText;
    case Fill::none: break;
  }
  return {};
}

}  // namespace

void pickReply(ChatState& st, const ReplyPick& pick) {
  const int r = pickChoice(st, pick.n);
  const ReplyText* chosen = nullptr;
  for (const ReplyText& t : pick.texts)
    if (t.r == r) chosen = &t;  // a value bound twice takes the later text
  if (!chosen) return;
  std::string text(chosen->before);
  text += fillText(st, chosen->fill);
  text += chosen->after;
  st.turn.reply = std::move(text);
}

void unknownCommandReply(ChatState& st) { pickReply(st, kUnknownCommand); }

void runCompanion(ChatState& st, std::string_view mode) {
  memory::noteWrite(st, memory::kModeFile, memory::writeModeWord(st.io.files, mode));
  runProgram(st, kCompanionProgram);
}

void runProgram(ChatState& st, const std::string& program) {
  if (!st.io.runner.run(program)) st.console().printLine("Bad command or file name");
}

void deleteFile(ChatState& st, const std::string& name) {
  const platform::FileResult result = st.io.files.remove(name);
  if (result.error == ENOENT)
    st.console().printLine("File not found");
  else
    memory::noteRemoval(st, name, result);
}

}  // namespace mervo::commands
