// The console as a stream of lines. It shows no screen, so it leaves the
// model as it was made: blank.
#include "platform/services.h"

namespace mervo::platform {

namespace {

// The roles the line form leaves out.
bool screenOnly(Role role) { return role == Role::decoration || role == Role::keyPrompt; }

}  // namespace

void LineConsole::clear(Role role) { lines_.clear(screenOnly(role)); }

void LineConsole::print(Role role, std::string_view bytes) {
  switch (role) {
    case Role::speech:
    case Role::caption:
      lines_.print(bytes);
      return;
    case Role::prompt:
      lines_.prompt(bytes);
      return;
    case Role::problem:
      lines_.problem(bytes);
      return;
    case Role::keyPrompt:
    case Role::decoration:
      lines_.decorated();
      return;
  }
}

void LineConsole::printLine(Role role, std::string_view bytes) {
  // A problem is a line of its own on standard error.
  if (role == Role::problem) {
    lines_.problem(bytes);
    return;
  }
  print(role, bytes);
  // A line break of decoration ends a line of text, but makes no blank line.
  if (screenOnly(role)) lines_.decorated();
  lines_.endLine();
}

std::string LineConsole::readLine(std::size_t maxLength, std::vector<std::string>*) {
  return lines_.readLine(maxLength);
}

}  // namespace mervo::platform
