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
      EXPECT_EQ(outcome.options.seed, std::optional<std::uint32_t>(c.seed)) << c.args.back();
    }
  // mervo-setup picks nothing at random.
  EXPECT_TRUE(readArguments(Program::setup, {"--seed", "1"}).endNow);
}
