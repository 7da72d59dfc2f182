#include "commands/command_ops.h"

#include <cerrno>

#include "memory/memory.h"
#include "memory/number.h"
#include "memory/profile_file.h"
#include "replies/replies.h"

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
    case Fill::userName: return st.userName;
    case Fill::subjectText: return st.subjectText;
    case Fill::none: break;
  }
  return {};
}

bool isSpace(char c) { return c == ' '; }

// Takes the one field of a typed line. False when the line holds more than
// one field (a comma outside quotes, or anything after a closing quote).
bool takeField(const std::string& line, std::string& field) {
  std::size_t i = 0, end = line.size();
  while (i < end && isSpace(line[i])) ++i;
  if (i < end && line[i] == '"') {
    std::size_t close = line.find('"', i + 1);
    if (close == std::string::npos) {
      field = line.substr(i + 1);
      return true;
    }
    field = line.substr(i + 1, close - i - 1);
    std::size_t j = close + 1;
    while (j < end && isSpace(line[j])) ++j;
    return j == end;
  }
  if (line.find(',', i) != std::string::npos) return false;
  while (end > i && isSpace(line[end - 1])) --end;
  field = line.substr(i, end - i);
  return true;
}

// Asks until the typed line holds one field that accept takes.
template <typename Accept>
void askField(ChatState& st, std::string_view prompt, Mark mark, Accept accept) {
  auto& c = st.console();
  for (;;) {
    c.print(prompt);
    if (mark == Mark::question) c.print("? ");
    std::string line = c.readLine();
    std::string field;
    if (takeField(line, field) && accept(field)) return;
    c.printLine("Redo from start");
  }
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
  st.reply = std::move(text);
}

void unknownCommandReply(ChatState& st) { pickReply(st, kUnknownCommand); }

void waitForKey(ChatState& st) { st.console().waitForKey(); }

void promptLine(ChatState& st, std::string_view prompt, std::string& text) {
  auto& c = st.console();
  c.print(prompt);
  text = c.readLine();
}

void promptField(ChatState& st, std::string_view prompt, Mark mark, std::string& text) {
  askField(st, prompt, mark, [&](const std::string& field) {
    text = field;
    return true;
  });
}

void promptField(ChatState& st, std::string_view prompt, Mark mark, float& number) {
  askField(st, prompt, mark, [&](const std::string& field) {
    float value = 0;
    if (!memory::parseNumber(field, value)) return false;
    number = value;
    return true;
  });
}

void listPaged(ChatState& st, int count, const std::function<void(int)>& writeEntry) {
  auto& c = st.console();
  int pageLimit = 10;
  for (int i = 1; i <= count; ++i) {
    writeEntry(i);
    if (i == pageLimit) {
      c.setForeground(memory::roundHalfEven(st.draw() * 16 + 1));
      c.printLine("---- <more> ----");
      pageLimit += 10;
      if (c.waitForKey() == platform::kEscape) return;
    }
  }
}

int pairColour(ChatState& st) {
  const int colour = static_cast<int>(st.draw() * 16) + 2;
  return colour == 17 ? 1 : colour;
}

void closeListing(ChatState& st, std::string_view doneLine) {
  auto& c = st.console();
  c.setForeground(14);
  c.printLine(doneLine);
  c.setForeground(4);
  c.printLine();
  c.printLine("<Press any key to Continue>");
  waitForKey(st);
}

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
