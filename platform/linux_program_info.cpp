/*
 * Supplies the help and version texts of three programs and decides at startup whether one may
 * run. A single table holds the wording, and both the texts and the error messages take the
 * program's name from it. startProgram ties the steps together: arguments are judged first and the
 * terminal is checked only when there are none, so --help works in a pipe. It returns only when
 * the program may go on; otherwise it prints the outcome and exits, with status 2 for bad
 * arguments and 1 for an unusable terminal or failed output.
 */
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/program_info.h"

// Only the low-level terminfo calls: nothing here may draw on the terminal.
#include <curses.h>
#include <term.h>

#ifndef MERVO_VERSION
#error "MERVO_VERSION comes from the CMake project version"
#endif

namespace mervo::platform {

namespace {

struct ProgramText {
  std::string_view name;
  std::string_view about;
  std::string_view files;
};

// Rows are found by the numeric value of Program, so their order must match that enum; a new
// program needs its row at the same position.
constexpr std::array<ProgramText, 3> kPrograms{{
    {"mervo",
     "MERVO, a keyboard chat companion for the text console. Type a line at the\n"
     "\"<You>\" prompt and the bot answers; lines starting with \"/\" are commands\n"
     "(/help shows them, /exit or \"bye\" ends the chat). It needs a terminal of at\n"
     "least 80 columns and 25 rows.\n",
     "  botsetup     the bot's profile (written by mervo-setup and /changestats)\n"
     "  timedate     the time and date the last chat ended\n"
     "  sterm.s      the short-term memory pairs taught with /sterm\n"
     "  learn.cfg    the facts taught with /learn\n"
     "  kavi.cfg     the screen kavi shows next\n"
     "  NAME.h       the last conversation with each user, by first name\n"},
    {"kavi",
     "kavi shows MERVO's help pages, its about screen and its sleep screen until a\n"
     "key is pressed. mervo starts it for /help, /about and /sleep.\n",
     "  botsetup     the bot's profile (only read)\n"
     "  kavi.cfg     the screen to show: help, about or sleep; \"default\" after it\n"},
    {"mervo-setup",
     "mervo-setup asks for the bot's name and age and its master's name and age,\n"
     "offering the values it has, and writes the profile MERVO starts from.\n",
     "  botsetup     the bot's profile\n"},
}};

const ProgramText& textOf(Program program) { return kPrograms[static_cast<std::size_t>(program)]; }

}  // namespace

std::string_view programName(Program program) { return textOf(program).name; }

std::string usageText(Program program) {
  const ProgramText& t = textOf(program);
  std::string name(t.name);
  return "Usage: " + name + " [--help | --version]\n\n" + std::string(t.about) +
         "\nIt works in the current folder and keeps its files there:\n" + std::string(t.files) +
         "\nOptions:\n"
         "  --help       show this help and exit\n"
         "  --version    show the version and exit\n\n"
         "See " + name + "(1).\n";
}

std::string versionText(Program program) {
  return std::string(textOf(program).name) + " " MERVO_VERSION "\n";
}

// No arguments leaves the outcome untouched, which lets the program start. Anything else sets
// endNow, with text for standard output on success or for standard error with status 2. An option
// counts only when alone: "--help foo" is refused and names foo.
ArgumentsOutcome readArguments(Program program, const std::vector<std::string>& args) {
  ArgumentsOutcome outcome;
  if (args.empty()) return outcome;
  outcome.endNow = true;
  const std::string name(programName(program));
  if (args.size() == 1 && args[0] == "--help") {
    outcome.out = usageText(program);
  } else if (args.size() == 1 && args[0] == "--version") {
    outcome.out = versionText(program);
  } else {
    // The first argument that is not a lone option is the one to name.
    const std::string& bad =
        (args[0] == "--help" || args[0] == "--version") && args.size() > 1 ? args[1] : args[0];
    // A lone "-" is reported as an unexpected argument, since an option needs at least one
    // character after the dash.
    const bool option = bad.size() > 1 && bad[0] == '-';
    outcome.err = name + ": " + (option ? "unknown option '" : "unexpected argument '") + bad +
                  "'; try '" + name + " --help'\n";
    outcome.status = 2;
  }
  return outcome;
}

// Returns an empty string when the terminal will do, otherwise one message without a newline,
// which startProgram adds. The checks run from cheap to specific, and the terminfo lookup relies
// on TERM having been found non-empty.
std::string terminalProblem(Program program) {
  const std::string name(programName(program));
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
    return name + ": needs a terminal: standard input and output must both be one";
  const char* term = std::getenv("TERM");
  if (!term || !*term)
    return name + ": needs TERM set to the terminal's type (for example TERM=xterm-256color)";
  int err = 0;
  // Passing &err makes setupterm return on failure; with a null pointer it would print its own
  // message and exit.
  if (::setupterm(term, STDOUT_FILENO, &err) != OK)
    return name + ": the terminal type '" + term +
           "' is unknown here (no terminfo entry); set TERM to the terminal's type";
  // A hard-copy or generic type (dumb) cannot address the cursor, and a
  // screen of 80x25 cannot be drawn without it.
  const char* cup = tigetstr("cup");
  // tigetstr gives null for a capability the terminal lacks and -1 cast to a pointer for a name
  // that is not a string capability, so both are ruled out. tigetflag gives 0 or -1 when a flag is
  // not set, hence the <= 0.
  const bool canMove = cup && cup != reinterpret_cast<char*>(-1) && tigetflag("hc") <= 0 &&
                       tigetflag("gn") <= 0;
  // The entry was loaded only for this check. It is freed after the last lookup, because the
  // tigetstr and tigetflag calls above read from it.
  del_curterm(cur_term);
  if (!canMove)
    return name + ": the terminal type '" + term +
           "' cannot move the cursor; a full-screen terminal is needed";
  return std::string();
}

void startProgram(Program program, int argc, char** argv) {
  // Skips the program's own name. With argc 0 both ends are argv, so the list is empty rather than
  // starting past its end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ArgumentsOutcome outcome = readArguments(program, args);
  if (!outcome.endNow) {
    std::string problem = terminalProblem(program);
    if (problem.empty()) return;
    outcome = {true, 1, "", problem + "\n"};
  }
  std::fputs(outcome.out.c_str(), stdout);
  std::fputs(outcome.err.c_str(), stderr);
  // Help sent to a full disk or a closed pipe has not been shown.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n",
                 std::string(programName(program)).c_str(), std::strerror(errno));
    std::exit(1);
  }
  // Reached for successful help and version output too, where the status is the outcome's default.
  std::exit(outcome.status);
}

}  // namespace mervo::platform
