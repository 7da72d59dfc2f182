/*
 * Checks how readArguments turns an argument list into an ArgumentsOutcome, which either ends the
 * program with a status and a text or lets it start with its options filled in. Rows of cases
 * drive each test, and every row makes its own call, so nothing carries over from one to the next.
 * The expected help and version texts are asked from usageText and versionText and may be reworded
 * freely, while the error messages are written out and must match to the byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_info.h"

using namespace mervo::platform;

// The ends of the range are seeds like any other, in both spellings.
TEST(ProgramInfo, TheSeedsAtTheEndsOfTheRangeAreTaken) {
  struct Case {
    std::vector<std::string> args;
    std::uint32_t seed;
  };
  // 4294967295 is 2^32 - 1, the largest value a std::uint32_t holds, so a reading through a signed
  // 32-bit number would lose it.
  const Case cases[] = {
      {{"--seed", "0"}, 0u},
      {{"--seed=0"}, 0u},
      {{"--seed", "4294967295"}, 4294967295u},
      {{"--seed=4294967295"}, 4294967295u},
  };
  for (const Program program : {Program::chat, Program::companion})
    for (const Case& c : cases) {
      const ArgumentsOutcome outcome = readArguments(program, c.args);
      EXPECT_FALSE(outcome.endNow) << c.args.back() << outcome.err;
      EXPECT_EQ(outcome.err, "");
      // Comparing with a filled optional keeps seed 0 apart from no seed: an empty optional fails
      // here even where c.seed is 0.
      EXPECT_EQ(outcome.options.seed, std::optional<std::uint32_t>(c.seed)) << c.args.back();
    }
  // mervo-setup picks nothing at random.
  EXPECT_TRUE(readArguments(Program::setup, {"--seed", "1"}).endNow);
}

// Options as getopt_long takes them, acted on in order: the first of help,
// version and a wrong argument ends the reading.
TEST(ProgramInfo, OptionsAreReadAsGetoptLongReadsThem) {
  struct Case {
    Program program;
    std::vector<std::string> args;
    int status;        // -1: the program starts
    std::string says;  // standard output, or standard error
  };
  // Both texts are the chat program's, so a row for another program cannot expect them.
  const std::string usage = usageText(Program::chat);
  const std::string version = versionText(Program::chat);
  // clang-format off
  const Case cases[] = {
      {Program::chat, {"-hV"}, 0, usage},
      {Program::chat, {"-Vh"}, 0, version},
      {Program::chat, {"--help", "--bogus"}, 0, usage},
      {Program::chat, {"--bogus", "--help"}, 2, "mervo: unknown option '--bogus'; try 'mervo --help'\n"},
      {Program::chat, {"-x"}, 2, "mervo: unknown option '-x'; try 'mervo --help'\n"},
      {Program::chat, {"-px"}, 2, "mervo: unknown option '-p'; try 'mervo --help'\n"},
      {Program::chat, {"--help=me"}, 2, "mervo: option '--help' takes no value; try 'mervo --help'\n"},
      {Program::chat, {"--"}, -1, ""},
      {Program::chat, {"--plain", "--", "--help"}, 2,
       "mervo: unexpected argument '--help'; try 'mervo --help'\n"},
      {Program::chat, {"talk", "--version"}, 0, version},
      {Program::chat, {"talk"}, 2, "mervo: unexpected argument 'talk'; try 'mervo --help'\n"},
      {Program::chat, {"--vers"}, 0, version},
      {Program::chat, {"-C"}, 2, "mervo: option '-C' needs a folder; try 'mervo --help'\n"},
      {Program::chat, {"--folder"}, 2, "mervo: option '--folder' needs a folder; try 'mervo --help'\n"},
      {Program::chat, {"--folder="}, 2, "mervo: option '--folder' needs a folder; try 'mervo --help'\n"},
      {Program::setup, {"--seed=1"}, 2,
       "mervo-setup: unknown option '--seed=1'; try 'mervo-setup --help'\n"},
      {Program::companion, {"--seed"}, 2, "kavi: option '--seed' needs a number; try 'kavi --help'\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const ArgumentsOutcome outcome = readArguments(c.program, c.args);
    // The label is the first two arguments at most: {"--plain", "--", "--help"} shows as "--plain
    // --". front() needs a row to have at least one argument.
    const std::string shown = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(outcome.endNow, c.status >= 0) << shown;
    // A row with -1 starts the program, so both streams must be empty and there is no status to
    // compare.
    if (c.status < 0) {
      EXPECT_EQ(outcome.err + outcome.out, "") << shown;
      continue;
    }
    EXPECT_EQ(outcome.status, c.status) << shown;
    // Status 0 is an answer that was asked for and goes to standard output; the rows with 2 are
    // errors and have their text in err.
    if (c.status == 0)
      EXPECT_EQ(outcome.out, c.says) << shown;
    else
      EXPECT_EQ(outcome.err, c.says) << shown;
  }
}

// The folder and the seed in each spelling, and --plain, come through.
TEST(ProgramInfo, ValuesComeInEachSpelling) {
  // The first row spells out its type because the loop deduces the element type from it; the bare
  // braces after it convert to that type. "--pl" and "--se=7" are shortened names that still fit
  // just one option.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-C", "dir", "--seed", "7", "--plain"},
        {"-Cdir", "--seed=7", "--pl"},
        {"--folder=dir", "--plain", "--seed", "7"},
        {"--plain", "--folder", "dir", "--se=7"}}) {
    const ArgumentsOutcome outcome = readArguments(Program::chat, args);
    EXPECT_FALSE(outcome.endNow) << outcome.err;
    EXPECT_EQ(outcome.options.folder, "dir");
    EXPECT_EQ(outcome.options.seed, std::optional<std::uint32_t>(7));
    EXPECT_TRUE(outcome.options.plain);
  }
}
