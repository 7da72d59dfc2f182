/*
 * Turns a command line into start options, or into a text and an exit status when the program has
 * to stop at once. startProgram runs the steps in order: readArguments parses without printing or
 * exiting, endWith prints and exits where the outcome asks for it, then the chosen folder is
 * entered, and last terminalProblem decides whether plain mode is forced. The name, help and
 * version texts draw on one table indexed by program. getopt_long keeps its state in globals, so
 * readArguments must not run in two threads at once.
 */
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/program_info.h"

// Only the low-level terminfo calls: nothing here may draw on the terminal.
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

// The rows must stand in the numeric order of Program's values, since textOf uses the value as the
// index; a new program needs its row here. The last text of a row goes into the help as it is, so
// its lines carry their own indent and newline.
constexpr std::array<ProgramText, 3> kPrograms{{
    {"mervo",
     "MERVO, a keyboard chat companion for the text console. Type a line at the\n"
     "\"<You>\" prompt and the bot answers; lines starting with \"/\" are commands\n"
     "(/help shows them, /exit or \"bye\" ends the chat). It needs a terminal of at\n"
     "least 80 columns and 24 rows.\n",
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
  const bool seeded = program != Program::setup;
  return "Usage: " + name + " [OPTION]...\n\n" + std::string(t.about) +
         "\nIt works in the current folder, or the one -C names, and keeps its files there:\n" +
         std::string(t.files) +
         "\nWithout a terminal that can carry the full screen (standard input or output\n"
         "not a terminal, TERM unset, dumb or unknown) it runs in plain mode.\n"
         "\nOptions:\n"
         "  -C, --folder DIR  work in DIR\n"
         "      --plain       a stream of lines in place of the full screen\n" +
         std::string(seeded
                         ? "      --seed N      every random pick from a generator started from N\n"
                           "                    (0 to 4294967295), for reproducible runs\n"
                         : "") +
         "  -h, --help        show this help and exit\n"
         "  -V, --version     show the version and exit\n\n"
         "See " +
         name + "(1).\n";
}

std::string versionText(Program program) {
  // The version is joined to its neighbours as adjacent literals, so MERVO_VERSION must be defined
  // as a quoted string.
  return std::string(textOf(program).name) + " " MERVO_VERSION "\n" +
         "Licence: MIT <https://opensource.org/license/mit>\n";
}

namespace {

// A whole number from 0 to 2^32-1, written in decimal digits only.
std::optional<std::uint32_t> seedValue(const std::string& text) {
  // Ten digits are the length of 4294967295, and even 9999999999 fits the 64-bit sum, so the loop
  // cannot overflow. Leading zeros count towards the length.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Ten digits can still be too many: 4294967296 passes the loop and is refused here.
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The values getopt_long answers for the options without a short form.
enum LongOnly : int { kPlainOption = 256, kSeedOption };

// With a null third field getopt_long returns the fourth, which is what the switch in
// readArguments tests; the row of zeros ends the table. kSetupOptions picks its rows by index, so
// a row added or moved here changes what it picks.
constexpr std::array<option, 6> kOptions{{
    {"folder", required_argument, nullptr, 'C'},
    {"plain", no_argument, nullptr, kPlainOption},
    {"seed", required_argument, nullptr, kSeedOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
}};
// mervo-setup picks nothing at random: the same table without --seed.
constexpr std::array<option, 5> kSetupOptions{{
    kOptions[0],
    kOptions[1],
    kOptions[3],
    kOptions[4],
    kOptions[5],
}};

}  // namespace

// Read as getopt_long reads them (clustered short options, "--name=value",
// unambiguous abbreviations, "--" to end them), and acted on in order: the
// first of --help, --version and a wrong argument ends the reading, as with
// the GNU tools.
ArgumentsOutcome readArguments(Program program, const std::vector<std::string>& args) {
  ArgumentsOutcome outcome;
  const std::string name(programName(program));
  auto refuse = [&](const std::string& why) {
    // Starts from a blank outcome, so options accepted before the wrong argument are dropped with
    // it.
    outcome = {};
    outcome.endNow = true;
    outcome.status = 2;
    outcome.err = name + ": " + why + "; try '" + name + " --help'\n";
    return outcome;
  };
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.push_back(name);
  words.insert(words.end(), args.begin(), args.end());
  // These pointers lead into the strings of words, which must therefore neither grow nor go away
  // while argv is in use. getopt_long may reorder the pointers.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  const option* options = program == Program::setup ? kSetupOptions.data() : kOptions.data();
  // A leading ':' tells a missing value apart; the messages are ours.
  optind = 0;
  // The zero in optind makes glibc start its scan afresh, so a second call does not go on where
  // the first one stopped.
  opterr = 0;
  for (;;) {
    const int got = ::getopt_long(argc, argv.data(), ":C:hV", options, nullptr);
    if (got == -1) break;
    // The argument just read, as typed ("--seed=1", "-C", "-hx").
    const std::string typed = argv[std::min(optind, argc) - 1];
    const bool typedLong = typed.rfind("--", 0) == 0;
    switch (got) {
      case 'h':
      case 'V':
        outcome.endNow = true;
        outcome.out = got == 'h' ? usageText(program) : versionText(program);
        return outcome;
      case kPlainOption:
        outcome.options.plain = true;
        break;
      case 'C':
        // A repeated option replaces the earlier value: after "-C a -C b" the folder is b, not
        // a/b.
        outcome.options.folder = optarg;
        // An empty name is refused because startProgram takes an empty folder to mean staying
        // where it is.
        if (outcome.options.folder.empty())
          return refuse("option '" + std::string(typedLong ? "--folder" : "-C") +
                        "' needs a folder");
        break;
      case kSeedOption:
        outcome.options.seed = seedValue(optarg);
        if (!outcome.options.seed)
          return refuse("the seed must be a whole number from 0 to 4294967295, not '" +
                        std::string(optarg) + "'");
        break;
      case ':':
        // For a missing value optopt holds the option's value from the table, here 257 for --seed.
        if (optopt == kSeedOption) return refuse("option '--seed' needs a number");
        return refuse("option '" + std::string(typedLong ? "--folder" : "-C") + "' needs a folder");
      default:  // '?'
        if (!typedLong && optopt != 0)
          return refuse("unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'");
        // For a long option, optopt is 0 when the name is unknown and the table's value when the
        // name is known but was given a value it does not take. So "--plain=yes" is told that
        // '--plain' takes no value, while "--colour" falls through to the unknown option below.
        if (optopt != 0 && typed.find('=') != std::string::npos)
          return refuse("option '" + typed.substr(0, typed.find('=')) + "' takes no value");
        return refuse("unknown option '" + typed + "'");
    }
  }
  // getopt_long normally moves the words that are no options to the end, so "notes --plain" has
  // --plain read first and is then refused for 'notes'.
  if (optind < argc) return refuse("unexpected argument '" + std::string(argv[optind]) + "'");
  return outcome;
}

std::string terminalProblem(Program program) {
  const std::string name(programName(program));
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
    return name + ": needs a terminal: standard input and output must both be one";
  const char* term = std::getenv("TERM");
  if (!term || !*term)
    return name + ": needs TERM set to the terminal's type (for example TERM=xterm-256color)";
  int err = 0;
  // Passing err makes setupterm return its failure; with a null pointer there it would print a
  // message and exit by itself.
  if (::setupterm(term, STDOUT_FILENO, &err) != 0)
    return name + ": the terminal type '" + term +
           "' is unknown here (no terminfo entry); set TERM to the terminal's type";
  // A hard-copy or generic type (dumb) cannot address the cursor, and a
  // screen of 80x25 cannot be drawn without it.
  const char* cup = tigetstr("cup");
  // tigetstr answers null for a capability the terminal lacks and -1 for a name that is not a
  // string capability; tigetflag answers 0 or -1 in the like cases, hence the test for <= 0.
  const bool canMove =
      cup && cup != reinterpret_cast<char*>(-1) && tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
  // Frees the entry setupterm loaded. cup may point into it, so canMove has to be worked out
  // before this.
  del_curterm(cur_term);
  if (!canMove)
    return name + ": the terminal type '" + term +
           "' cannot move the cursor; a full-screen terminal is needed";
  return std::string();
}

namespace {

// The results of fputs are not looked at: a failed write leaves the stream's error flag set, and
// buffered text may fail only at the flush, so both are tested together afterwards. A failure
// there replaces the outcome's own status with 1.
[[noreturn]] void endWith(Program program, const ArgumentsOutcome& outcome) {
  std::fputs(outcome.out.c_str(), stdout);
  std::fputs(outcome.err.c_str(), stderr);
  // Help sent to a full disk or a closed pipe has not been shown.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n",
                 std::string(programName(program)).c_str(), std::strerror(errno));
    std::exit(1);
  }
  std::exit(outcome.status);
}

}  // namespace

StartOptions startProgram(Program program, int argc, char** argv) {
  // A process can be started with argc 0; then there is no program name to skip and the list is
  // empty.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ArgumentsOutcome outcome = readArguments(program, args);
  if (outcome.endNow) endWith(program, outcome);
  StartOptions options = outcome.options;
  // The folder is entered once, here. A relative name left in options.folder would afterwards be
  // looked up from the new folder, so callers must not enter it again.
  if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0) {
    const std::string name(programName(program));
    endWith(program,
            {true,
             2,
             "",
             name + ": cannot work in '" + options.folder + "': " + std::strerror(errno) + "\n",
             {}});
  }
  // The text of the problem is dropped and only its presence counts. A --plain from the command
  // line stays set on a capable terminal.
  if (!terminalProblem(program).empty()) options.plain = true;
  return options;
}

}  // namespace mervo::platform
