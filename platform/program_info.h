// What every program of this system does before it takes the terminal: the
// command-line options and the check that there is a terminal to take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervo::platform {

enum class Program { chat, companion, setup };

// The program's name as installed and as its manual page is called.
std::string_view programName(Program program);
std::string usageText(Program program);
// "<name> <version>", a line break, the licence in one line.
std::string versionText(Program program);

// What the options ask of a program that starts.
struct StartOptions {
  // A stream of lines in place of the full screen: asked for, or chosen
  // because there is no terminal that can carry the screen.
  bool plain = false;
  // Every random pick from a generator started here, with no clock folded
  // in (mervo only).
  std::optional<std::uint32_t> seed;
  // The folder to work in; empty for the current one.
  std::string folder;
};

// The outcome of the arguments (without argv[0]): the text for standard
// output and for standard error, and whether the program ends at once, with
// which status; otherwise the options it starts with.
struct ArgumentsOutcome {
  bool endNow = false;
  int status = 0;
  std::string out;
  std::string err;
  StartOptions options;
};
ArgumentsOutcome readArguments(Program program, const std::vector<std::string>& args);

// What the terminal lacks for a full-screen program, as one line without
// its line break, or "" when standard input and output are a terminal whose
// type is known to terminfo and can move the cursor. Writes nothing to the
// terminal.
std::string terminalProblem(Program program);

// Called first in main(): answers --help and --version, refuses a wrong
// argument and a folder it cannot work in (status 2), and moves into the
// folder that -C names. Returns only when the program is to start; plain is
// set when there is no terminal for the full screen.
StartOptions startProgram(Program program, int argc, char** argv);

}  // namespace mervo::platform
