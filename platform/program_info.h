// What every program of this system does before it takes the terminal: the
// command-line options and the check that there is a terminal to take.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mervo::platform {

enum class Program { chat, companion, setup };

// The program's name as installed and as its manual page is called.
std::string_view programName(Program program);
std::string usageText(Program program);
// "<name> <version>" and a line break.
std::string versionText(Program program);

// The outcome of the arguments (without argv[0]): the text for standard
// output and for standard error, and whether the program ends at once, with
// which status.
struct ArgumentsOutcome {
  bool endNow = false;
  int status = 0;
  std::string out;
  std::string err;
};
ArgumentsOutcome readArguments(Program program, const std::vector<std::string>& args);

// What the terminal lacks for a full-screen program, as one line without
// its line break, or "" when standard input and output are a terminal whose
// type is known to terminfo and can move the cursor. Writes nothing to the
// terminal.
std::string terminalProblem(Program program);

// Called first in main(): answers --help and --version, refuses any other
// argument (status 2) and a missing terminal (status 1). Returns only when
// the program is to start.
void startProgram(Program program, int argc, char** argv);

}  // namespace mervo::platform
