#include "state/conventions.h"

#include "records/number.h"

namespace mervo {

using platform::Role;

namespace {

bool isSpace(char c) { return c == ' '; }

// The prompt of the user's own line only shows where to type.
void printPrompt(platform::Console& c, std::string_view prompt) {
  if (prompt == kYouPrompt)
    c.print(Role::prompt, prompt);
  else
    c.print(Role::speech, prompt);
}

// Takes the one field of a typed line. False when the line holds more than
// one field (a comma outside quotes, or anything after a closing quote).
bool takeField(const std::string& line, std::string& field) {
  // Unquoted, a field loses its outer spaces and may hold no comma; quoted, it keeps both. So "a,
  // b" in quotes gives the field a, b, while the same text without quotes is refused.
  std::size_t i = 0, end = line.size();
  while (i < end && isSpace(line[i])) ++i;
  if (i < end && line[i] == '"') {
    std::size_t close = line.find('"', i + 1);
    // Without a closing quote the rest of the line is the field, commas and trailing spaces
    // included.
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
  // A blank line gives an empty field and still counts as one field, so accept decides whether it
  // will do.
  field = line.substr(i, end - i);
  return true;
}

// Asks until the typed line holds one field that accept takes.
template <typename Accept>
void askField(ChatState& st, std::string_view prompt, Mark mark, Accept accept) {
  auto& c = st.console();
  for (;;) {
    printPrompt(c, prompt);
    if (mark == Mark::question) c.print(Role::speech, "? ");
    std::string line = c.readLine();
    std::string field;
    if (takeField(line, field) && accept(field)) return;
    c.printLine(Role::speech, "Redo from start");
  }
}

}  // namespace

std::string botLine(const ChatState& st, std::string_view text) {
  std::string line = "<" + st.profile.botName + "> ";
  line += text;
  return line;
}

int pickChoice(ChatState& st, int n) {
  // In double, a u below 1 times a small n stays below n.
  return static_cast<int>(static_cast<double>(st.pickUniform()) * n);
}

void showStatusLine(ChatState& st) {
  auto& c = st.console();
  c.locate(10, 1);
  c.setForeground(15);
  c.printLine(Role::decoration, "Processing..");
}

void promptLine(ChatState& st, std::string_view prompt, std::string& text) {
  auto& c = st.console();
  printPrompt(c, prompt);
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
    if (!records::parseNumber(field, value)) return false;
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
      c.setForeground(records::roundHalfEven(st.pickUniform() * 16 + 1));
      pageLimit += 10;
      c.printLine(Role::keyPrompt, "---- <more> ----");
      if (c.takeKey() == platform::kEscape) return;
    }
  }
}

int pairColour(ChatState& st) {
  const int colour = static_cast<int>(st.pickUniform() * 16) + 2;
  return colour == 17 ? 1 : colour;
}

void showListing(ChatState& st, const ListingForm& form, int count,
                 const std::function<std::string(int, int)>& entryText) {
  auto& c = st.console();
  if (!form.heading.empty()) {
    c.setForeground(form.headingColour);
    c.printLine(Role::speech, botLine(st, form.heading));
    if (form.gapAfterHeading) c.printLine(Role::speech);
  }
  listPaged(st, count, [&](int i) {
    c.setForeground(form.entryColour == kPairColour ? pairColour(st) : form.entryColour);
    for (int line = 0; line < 2 && !form.labels[line].empty(); ++line)
      c.printLine(Role::speech,
                  records::screenNumber(i) + std::string(form.labels[line]) + entryText(i, line));
  });
  c.setForeground(14);
  c.printLine(Role::speech, form.doneLine);
  if (form.end == ListingEnd::pressAKey) {
    c.printLine(Role::keyPrompt, "Press a Key.");
  } else {
    c.setForeground(4);
    c.printLine(Role::keyPrompt);
    c.printLine(Role::keyPrompt, "<Press any key to Continue>");
  }
  st.console().takeKey();
}

}  // namespace mervo
