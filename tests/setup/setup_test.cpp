/*
 * Runs the setup dialogue on a scripted terminal and compares the record it writes. The answers
 * are queued in the order name, age, master's name, master's age, followed by one key.
 */
#include <gtest/gtest.h>

#include "platform/fakes/fakes.h"
#include "records/profile_file.h"
#include "setup/setup.h"

using namespace mervo;

TEST(Setup, EnterKeepsTheDefaultsAndWritesTheRecord) {
  platform::FakeServices f;
  for (int i = 0; i < 4; ++i) f.terminal.typeLine("");
  f.terminal.press(' ');
  runSetup(f.services, BotProfile{"Mervo", 1, "sam", 30, 0, 0});
  EXPECT_EQ(f.files.files["botsetup"], "\"Mervo\",1,\"sam\",30,0,0\r\n");
}

// An empty answer keeps the stored 40, not the 30 passed in, and the last two fields are carried
// over unchanged.
TEST(Setup, TypedValuesReplaceTheStoredOnesAndTheScoreIsKept) {
  platform::FakeServices f;
  f.files.files["botsetup"] = "\"Old\",2,\"bob\",40,7,-3\r\n";
  f.terminal.typeLine("Rex");
  f.terminal.typeLine("ten");  // not a number: asked again
  f.terminal.typeLine("4.5");
  // The master's name is trimmed and lower-cased, while the bot's name keeps its capital.
  f.terminal.typeLine("  Ann ");
  f.terminal.typeLine("");
  f.terminal.press(' ');
  runSetup(f.services, BotProfile{"Mervo", 1, "sam", 30, 0, 0});
  EXPECT_EQ(f.files.files["botsetup"], "\"Rex\",4.5,\"ann\",40,7,-3\r\n");
}

// A number beyond a single-precision value is asked again, never taken as 0.
TEST(Setup, AnAgeTooLargeToHoldIsAskedAgain) {
  platform::FakeServices f;
  f.files.files["botsetup"] = "\"Old\",2,\"bob\",40,7,-3\r\n";
  f.terminal.typeLine("");
  // The largest float is about 3.4e38, so 1e39 doesn't fit.
  f.terminal.typeLine("1e39");
  f.terminal.typeLine("12");
  f.terminal.typeLine("");
  f.terminal.typeLine("1e39");
  f.terminal.typeLine("-1e39");
  f.terminal.typeLine("41");
  f.terminal.press(' ');
  EXPECT_TRUE(runSetup(f.services, BotProfile{"Mervo", 1, "sam", 30, 0, 0}));
  EXPECT_EQ(f.files.files["botsetup"], "\"Old\",12,\"bob\",41,7,-3\r\n");
  int asked = 0;
  for (int r = 1; r <= f.screen().rows(); ++r)
    if (f.screen().rowText(r).rfind("Please type a number.", 0) == 0) ++asked;
  // One refusal for the bot's age and two for the master's.
  EXPECT_EQ(asked, 3);
}
