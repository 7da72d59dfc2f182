/*
 * Checks the text forms the files are made of: numbers, quoted fields, and the profile and mode
 * word built from them. Values are written and read back, and the exact bytes are compared too,
 * since files already on disk depend on them. Fields carry no names, so a reader must ask for them
 * in the order they were written. MemoryFiles stands in for the disk.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "platform/fakes/fakes.h"
#include "records/lower_case.h"
#include "records/number.h"
#include "records/profile_file.h"
#include "records/records.h"

using namespace mervo;
using namespace mervo::memory;

// A fraction has no 0 before its point, and at most seven digits are kept: 9999999 is written in
// full, while 12345678 is rounded to 1.234568E+07.
TEST(NumberForm, WritesTheDecimalFormOfTheFiles) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0, "0"},           {3, "3"},           {-12, "-12"},         {0.5f, ".5"},
      {-0.5f, "-.5"},     {2.25f, "2.25"},    {1.0f / 3, ".3333333"}, {1234567, "1234567"},
      {9999999, "9999999"}, {12345678, "1.234568E+07"}, {100.125f, "100.125"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

// The leading space holds the place of a minus sign, and one space always follows.
TEST(NumberForm, OnScreenANumberHasItsSpaces) {
  EXPECT_EQ(screenNumber(5), " 5 ");
  EXPECT_EQ(screenNumber(0), " 0 ");
  EXPECT_EQ(screenNumber(-3), "-3 ");
  EXPECT_EQ(screenNumber(0.5f), " .5 ");
  // A count takes the form of the same number as a value.
  EXPECT_EQ(screenNumber(12345678), " 1.234568E+07 ");
  EXPECT_EQ(screenNumber(12345678), screenNumber(12345678.0f));
}

TEST(NumberForm, RoundsHalvesToEven) {
  EXPECT_EQ(roundHalfEven(0.5f), 0);
  EXPECT_EQ(roundHalfEven(1.5f), 2);
  EXPECT_EQ(roundHalfEven(2.5f), 2);
  EXPECT_EQ(roundHalfEven(2.6f), 3);
  EXPECT_EQ(roundHalfEven(-1.5f), -2);
}

TEST(NumberForm, ParsesWhatItWritesAndRefusesTheRest) {
  float v = -1;
  EXPECT_TRUE(parseNumber(".5", v));
  EXPECT_EQ(v, 0.5f);
  EXPECT_TRUE(parseNumber(" -12 ", v));
  EXPECT_EQ(v, -12);
  // An empty field counts as 0 and succeeds, unlike text that is no number.
  EXPECT_TRUE(parseNumber("", v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(parseNumber("abc", v));
  EXPECT_FALSE(parseNumber("12abc", v));
  // The refused "12abc" still left 12 in the target, so a caller must go by the result and not by
  // the value.
  EXPECT_EQ(v, 12);
  // The C library's strtof accepts both "inf" and "0x10", so these need a refusal of their own.
  EXPECT_FALSE(parseNumber("inf", v));
  EXPECT_FALSE(parseNumber("0x10", v));
  float big;
  parseNumber(formatNumber(12345678), big);
  // The written form stands for 12345680, 2 away from the number that went in.
  EXPECT_NEAR(big, 12345678, 10);
}

// Files and typed numbers keep the C form in a locale whose decimal point is
// a comma; the locale only chooses the characters on screen.
TEST(NumberForm, IsTheSameInACommaLocale) {
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/test makes it when run as root)";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  const std::string comma = probe;
  EXPECT_EQ(formatNumber(12345678), "1.234568E+07");
  EXPECT_EQ(formatNumber(2.5f), "2.5");
  EXPECT_EQ(formatNumber(-0.25f), "-.25");
  float v = 0;
  EXPECT_TRUE(parseNumber("2.5", v));
  EXPECT_EQ(v, 2.5f);
  EXPECT_TRUE(parseNumber("1.234568E+07", v));
  EXPECT_NEAR(v, 12345680, 1);
  EXPECT_FALSE(parseNumber("2,5", v));
  // The checks above are all EXPECT, which carry on after a failure. An ASSERT there would return
  // early and leave the comma locale set for the tests that follow.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(comma, "2,5");  // the locale was in force
}

TEST(Records, AProfileIsOneLine) {
  platform::MemoryFiles files;
  BotProfile p{"Tom", 3, "ann", 30, 0, -12};
  ASSERT_TRUE(writeProfile(files, p));
  EXPECT_EQ(files.files["botsetup"], "\"Tom\",3,\"ann\",30,0,-12\r\n");
  BotProfile back;
  loadProfile(files, back);
  EXPECT_EQ(back.botName, "Tom");
  EXPECT_EQ(back.botAge, 3);
  EXPECT_EQ(back.masterName, "ann");
  EXPECT_EQ(back.masterAge, 30);
  EXPECT_EQ(back.score, -12);
}

TEST(Records, CommasInsideQuotesSurviveAndHalvesReadBack) {
  platform::MemoryFiles files;
  BotProfile p{"a, b ,c", 0.5f, "x", 1, 2, 3};
  writeProfile(files, p);
  BotProfile back;
  loadProfile(files, back);
  EXPECT_EQ(back.botName, "a, b ,c");
  EXPECT_EQ(back.botAge, 0.5f);
  EXPECT_EQ(back.reservedNumber, 2);
}

TEST(Records, ADoubleQuoteIsWrittenAsAnApostropheSoLaterFieldsSurvive) {
  RecordWriter out;
  out.text("say \"hi\"").number(7).endRecord();
  // A double quote inside the text would end the field early, so it is replaced. This cannot be
  // undone: the text reads back with apostrophes.
  EXPECT_EQ(out.data(), "\"say 'hi'\",7\r\n");
  RecordReader in(out.data());
  std::string t;
  float n = 0;
  EXPECT_TRUE(in.readText(t));
  EXPECT_TRUE(in.readNumber(n));
  EXPECT_EQ(t, "say 'hi'");
  EXPECT_EQ(n, 7);
}

TEST(Records, UnquotedTextsAreTrimmedAndEndAtCommaOrLineEnd) {
  // A bare \n ends a field just as \r\n does, and the last field needs no line end at all.
  RecordReader in(std::string("  plain text  ,  7  \r\nnext\n\"q\""));
  std::string a, b, c;
  float n = 0;
  EXPECT_TRUE(in.readText(a));
  EXPECT_TRUE(in.readNumber(n));
  EXPECT_TRUE(in.readText(b));
  EXPECT_TRUE(in.readText(c));
  EXPECT_EQ(a, "plain text");
  EXPECT_EQ(n, 7);
  EXPECT_EQ(b, "next");
  EXPECT_EQ(c, "q");
  std::string untouched = "kept";
  EXPECT_FALSE(in.readText(untouched));
  EXPECT_EQ(untouched, "kept");
}

TEST(Records, ReadFieldsFillsEachTargetByItsTypeAndStopsAtTheEnd) {
  RecordReader in(std::string("\"a\",2.5\r\n\"b\"\r\n"));
  std::string a, b, past = "kept";
  float n = 0, never = 9;
  EXPECT_TRUE(in.readFields(a, n));
  EXPECT_EQ(a, "a");
  EXPECT_EQ(n, 2.5f);
  // False does not mean that nothing was read: `b` is filled before the data runs out, and only
  // the targets after it keep their values.
  EXPECT_FALSE(in.readFields(b, past, never));
  EXPECT_EQ(b, "b");
  EXPECT_EQ(past, "kept");
  EXPECT_EQ(never, 9);
}

TEST(LowerCase, ChangesOnlyTheLettersAToZ) {
  // The characters @, [, ` and { are the direct neighbours of the two letter ranges, where a wrong
  // bound would show. Bytes above 127 pass unchanged.
  EXPECT_EQ(lowerCased("AZaz@[`{09 \xC4\x8E"), "azaz@[`{09 \xC4\x8E");
  std::string s = "MiXeD";
  lowerCase(s);
  EXPECT_EQ(s, "mixed");
}

TEST(Records, AMissingFileReadsNothing) {
  platform::MemoryFiles files;
  BotProfile p{"keep", 1, "", 0, 0, 0};
  // Loading from a missing file leaves the profile as it was, so values set beforehand serve as
  // defaults.
  loadProfile(files, p);
  EXPECT_EQ(p.botName, "keep");
  std::string mode = "before";
  readModeWord(files, mode);
  EXPECT_EQ(mode, "before");
  writeModeWord(files, "sleep");
  EXPECT_EQ(files.files["kavi.cfg"], "\"sleep\"\r\n");
  readModeWord(files, mode);
  EXPECT_EQ(mode, "sleep");
}

TEST(Records, AShortProfileKeepsTheFieldsItLacks) {
  platform::MemoryFiles files;
  files.files["botsetup"] = "\"Rex\",4\r\n";
  // The file ends after two fields, so the master's name and age keep the values given here.
  BotProfile p{"", 0, "old", 9, 0, 0};
  loadProfile(files, p);
  EXPECT_EQ(p.botName, "Rex");
  EXPECT_EQ(p.botAge, 4);
  EXPECT_EQ(p.masterName, "old");
  EXPECT_EQ(p.masterAge, 9);
}
