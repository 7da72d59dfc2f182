/*
 * Pins down the text form of numbers and records, then sends profiles and a mode word through an
 * in-memory file set. The file tests compare the stored bytes exactly, or plant bytes and look at
 * what the reader makes of them. The property test joins both halves, comparing numbers by their
 * formatted text because the written form drops digits.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/fakes/fakes.h"
#include "records/lower_case.h"
#include "records/number.h"
#include "records/profile_file.h"
#include "records/records.h"

using namespace mervo;
using namespace mervo::records;

// A value between -1 and 1 loses the zero before its point, and at most seven significant digits
// are kept. 9999999 fits in plain digits; 12345678 has eight, so it is rounded to 1.234568 and
// takes an exponent.
TEST(NumberForm, WritesTheDecimalFormOfTheFiles) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {3, "3"},
      {-12, "-12"},
      {0.5f, ".5"},
      {-0.5f, "-.5"},
      {2.25f, "2.25"},
      {1.0f / 3, ".3333333"},
      {1234567, "1234567"},
      {9999999, "9999999"},
      {12345678, "1.234568E+07"},
      {100.125f, "100.125"},
      {1e7f, "1E+07"},
      {-1e7f, "-1E+07"},
      // No reader takes "inf": the largest value stands for it.
      {std::numeric_limits<float>::infinity(), "3.402823E+38"},
      {-std::numeric_limits<float>::infinity(), "-3.402823E+38"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(NumberForm, OnScreenANumberHasItsSpaces) {
  EXPECT_EQ(screenNumber(5), " 5 ");
  EXPECT_EQ(screenNumber(0), " 0 ");
  EXPECT_EQ(screenNumber(-3), "-3 ");
  EXPECT_EQ(screenNumber(0.5f), " .5 ");
  // A count takes the form of the same number as a value.
  EXPECT_EQ(screenNumber(12345678), " 1.234568E+07 ");
  EXPECT_EQ(screenNumber(12345678), screenNumber(12345678.0f));
}

// Counts near and past the largest a float holds exactly, either side.
TEST(NumberForm, ACountHasTheFormOfTheSameValue) {
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold. The cast makes it 16777216,
  // and at seven digits both come out as 1.677722E+07.
  for (int count : {0, 1, -1, 7, 999, 1000, -1000, 9999999, -9999999, 10000000, -10000000, 16777217,
                    std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
    EXPECT_EQ(screenNumber(count), screenNumber(static_cast<float>(count))) << count;
}

TEST(NumberForm, RoundsHalvesToEven) {
  EXPECT_EQ(roundHalfEven(0.5f), 0);
  EXPECT_EQ(roundHalfEven(1.5f), 2);
  EXPECT_EQ(roundHalfEven(2.5f), 2);
  EXPECT_EQ(roundHalfEven(2.6f), 3);
  EXPECT_EQ(roundHalfEven(-1.5f), -2);
}

// A refusal does not leave the target untouched: "12abc" returns false yet stores 12, and "1e39"
// stores 0. A caller that wants to keep its old value must parse into a temporary.
TEST(NumberForm, ParsesWhatItWritesAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool taken;
    float value;  // what the target holds after
  } cases[] = {
      {".5", true, 0.5f},
      {" -12 ", true, -12},
      {"", true, 0},
      {"+5", true, 5},
      {"1E+07", true, 1e7f},
      {"3.402823E+38", true, 3.402823e38f},
      {"abc", false, 0},
      {"12abc", false, 12},
      {"+-5", false, 0},
      {"++5", false, 0},
      {"inf", false, 0},
      {"0x10", false, 0},
      // Beyond a single-precision value: refused, never taken as 0.
      {"1e39", false, 0},
      {"-1e39", false, 0},
      {"3.5e38", false, 0},
      {"1e-50", false, 0},
  };
  for (const Case& c : cases) {
    float v = -1;
    EXPECT_EQ(parseNumber(c.text, v), c.taken) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  float big;
  parseNumber(formatNumber(12345678), big);
  EXPECT_NEAR(big, 12345678, 10);
}

// Files and typed numbers keep the C form in a locale whose decimal point is
// a comma; the locale only chooses the characters on screen.
TEST(NumberForm, IsTheSameInACommaLocale) {
  // Copied at once, because a later setlocale call may overwrite the string behind the returned
  // pointer.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/test makes it when run as root)";
  // Printed while the locale is set but checked after it is restored. Without it, a locale that
  // kept the point would let the checks below pass and prove nothing.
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
  // The locale belongs to the whole process, so later tests need it put back. The checks above are
  // EXPECTs, which carry on after a failure and still reach this line.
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

// A bare quote inside the field would end it early and upset the fields behind it. The text comes
// back altered, but the 7 stays readable.
TEST(Records, ADoubleQuoteIsWrittenAsAnApostropheSoLaterFieldsSurvive) {
  RecordWriter out;
  out.text("say \"hi\"").number(7).endRecord();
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
  // The four fields end in turn at a comma, at CR LF, at a lone LF and at the end of the data. One
  // more read then returns false and leaves its target alone.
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
  // One field is left for three targets, so a false result can come with some targets already
  // filled: b changes, the other two do not.
  EXPECT_FALSE(in.readFields(b, past, never));
  EXPECT_EQ(b, "b");
  EXPECT_EQ(past, "kept");
  EXPECT_EQ(never, 9);
}

// The signs sit just outside the letter ranges, as @ is 0x40 and A is 0x41, so a bound off by one
// would change them. Bytes above 127 must pass through as well.
TEST(LowerCase, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(lowerCased("AZaz@[`{09 \xC4\x8E"), "azaz@[`{09 \xC4\x8E");
  std::string s = "MiXeD";
  lowerCase(s);
  EXPECT_EQ(s, "mixed");
}

TEST(Records, AMissingFileReadsNothing) {
  platform::MemoryFiles files;
  BotProfile p{"keep", 1, "", 0, 0, 0};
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

// The one rule of a profile, as a property: every profile the writer takes
// reads back whole and usable, and it takes no other. The profiles are
// random: names of any bytes (quotes, commas, line ends, none at all, longer
// than a field), numbers of any value (infinities, NaN, the smallest).
TEST(Records, EveryProfileTheWriterTakesReadsBackUsableAndNoOtherIsWritten) {
  std::uint32_t x = 7;
  // An xorshift generator with a fixed start, so a failing profile comes up again on the next run.
  // The state must not start at 0, because it would stay there.
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  // The zero byte is joined on as its own string, because construction from a literal stops at the
  // first zero.
  const std::string bytes = std::string("ab \",\r\n\t'%\x82\xff") + std::string(1, '\0');
  auto name = [&] {
    const std::uint32_t kind = next() % 8;
    // One kind in eight gives an empty name and one in eight tests the limit: next() % 3 - 1 makes
    // the length one below kLongestField, equal to it or one above.
    std::size_t length = kind == 0 ? 0 : kind == 1 ? kLongestField + next() % 3 - 1 : next() % 40;
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s.push_back(bytes[next() % bytes.size()]);
    return s;
  };
  const float special[] = {0,
                           -0.0f,
                           0.5f,
                           1e7f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  auto number = [&] {
    if (next() % 2) return special[next() % std::size(special)];
    float f;
    const std::uint32_t bits = next();
    std::memcpy(&f, &bits, sizeof f);
    return f;
  };
  // Direct comparison would fail: NaN never equals itself, digits past the seventh are lost, and
  // an infinity is written as 3.402823E+38 and read back finite. Formatting both sides compares
  // them in the form the file holds.
  auto sameNumber = [](float written, float read) {
    return formatNumber(written) == formatNumber(read);
  };
  auto asWritten = [](std::string s) {
    for (char& c : s)
      if (c == '"') c = '\'';
    return s;
  };
  int written = 0;
  for (int i = 0; i < 4000; ++i) {
    // Braced initializers are evaluated left to right, so the random draws go to the same fields
    // whatever the compiler.
    const BotProfile p{name(), number(), name(), number(), number(), number()};
    platform::MemoryFiles files;
    const platform::FileResult result = writeProfile(files, p);
    // Spells the rule out apart from usableProfile in order to check it: both names non-empty and
    // at most kLongestField bytes, that length included. No number makes a profile unusable.
    const bool usable = !p.botName.empty() && !p.masterName.empty() &&
                        p.botName.size() <= kLongestField && p.masterName.size() <= kLongestField;
    ASSERT_EQ(usableProfile(p), usable);
    if (!usable) {
      EXPECT_EQ(result.error, EINVAL);
      EXPECT_TRUE(files.files.empty());
      continue;
    }
    ++written;
    ASSERT_TRUE(result);
    const ProfileLoad back = readProfile(files);
    ASSERT_TRUE(back.usable) << files.files["botsetup"];
    EXPECT_FALSE(back.report.partial) << files.files["botsetup"];
    EXPECT_EQ(back.profile.botName, asWritten(p.botName));
    EXPECT_EQ(back.profile.masterName, asWritten(p.masterName));
    EXPECT_TRUE(sameNumber(p.botAge, back.profile.botAge)) << p.botAge;
    EXPECT_TRUE(sameNumber(p.masterAge, back.profile.masterAge)) << p.masterAge;
    EXPECT_TRUE(sameNumber(p.reservedNumber, back.profile.reservedNumber)) << p.reservedNumber;
    EXPECT_TRUE(sameNumber(p.score, back.profile.score)) << p.score;
  }
  EXPECT_GT(written, 1000);  // the property was tried on written profiles
}

TEST(Records, ReloadingTakesOnlyAUsableProfile) {
  platform::MemoryFiles files;
  BotProfile p{"Tom", 3, "ann", 30, 0, 0};
  files.files["botsetup"] = "\"Rex\",4,\"\",31,0,0\r\n";
  // The empty master name makes the whole file unusable, so even the good name "Rex" is not taken
  // over. A reload changes the profile completely or not at all.
  EXPECT_FALSE(reloadProfile(files, p));
  EXPECT_EQ(p.botName, "Tom");
  EXPECT_EQ(p.masterAge, 30);
  files.files["botsetup"] = "\"Rex\",4,\"bob\",31,0,0\r\n";
  EXPECT_TRUE(reloadProfile(files, p));
  EXPECT_EQ(p.botName, "Rex");
  EXPECT_EQ(p.masterAge, 31);
}

TEST(Records, AShortProfileKeepsTheFieldsItLacks) {
  platform::MemoryFiles files;
  files.files["botsetup"] = "\"Rex\",4\r\n";
  BotProfile p{"", 0, "old", 9, 0, 0};
  // Unlike reloadProfile, this fills the target field by field: the data ends after two fields,
  // and the master's name and age keep their old values.
  loadProfile(files, p);
  EXPECT_EQ(p.botName, "Rex");
  EXPECT_EQ(p.botAge, 4);
  EXPECT_EQ(p.masterName, "old");
  EXPECT_EQ(p.masterAge, 9);
}
