#include <gtest/gtest.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <ctime>
#include <regex>

#include "platform/fakes/fakes.h"
#include "platform/linux/linux.h"

using namespace mervo::platform;

TEST(XoshiroRandom, PicksStayInTheUnitIntervalAndFillIt) {
  XoshiroRandom r(42);
  std::array<int, 14> buckets{};
  double sum = 0;
  constexpr int kPicks = 200000;
  for (int i = 0; i < kPicks; ++i) {
    float u = r.uniform();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    sum += u;
    ++buckets[static_cast<int>(std::floor(u * 14))];
  }
  EXPECT_NEAR(sum / kPicks, 0.5, 0.01);
  for (int b : buckets) EXPECT_NEAR(b, kPicks / 14.0, kPicks / 14.0 * 0.05);
}

TEST(XoshiroRandom, ReseedsWithinOneClockTickStillDiffer) {
  XoshiroRandom r(7);
  std::vector<float> picks;
  for (int i = 0; i < 20; ++i) {
    r.reseed(43200.25);
    picks.push_back(r.uniform());
  }
  std::sort(picks.begin(), picks.end());
  EXPECT_EQ(std::adjacent_find(picks.begin(), picks.end()), picks.end());
}

// Two re-seeds with the same value must not cancel out, and a re-seed must
// not make the generator forget where it was.
TEST(XoshiroRandom, ReseedFoldsTheClockIntoTheRunningState) {
  XoshiroRandom plain(9), once(9), twice(9), elsewhere(9);
  once.reseed(100.0);
  twice.reseed(100.0);
  twice.reseed(100.0);
  elsewhere.uniform();
  elsewhere.reseed(100.0);
  float p = plain.uniform(), o = once.uniform(), t = twice.uniform(), e = elsewhere.uniform();
  EXPECT_NE(p, o);
  EXPECT_NE(o, t);
  EXPECT_NE(p, t);
  EXPECT_NE(o, e);
}

TEST(SystemClock, FormatsTimeAndDate) {
  SystemClock clock;
  double before = clock.secondsSinceMidnight();
  std::string time = clock.timeOfDay();
  EXPECT_TRUE(std::regex_match(time, std::regex(R"(([01]\d|2[0-3]):[0-5]\d:[0-5]\d)"))) << time;
  EXPECT_TRUE(
      std::regex_match(clock.date(), std::regex(R"((0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])-\d{4})")))
      << clock.date();
  int shown = std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 +
              std::stoi(time.substr(6, 2));
  EXPECT_GE(before, 0.0);
  EXPECT_LT(before, 86400.0);
  // The same moment, unless midnight passed in between.
  double gap = shown - std::floor(before);
  EXPECT_TRUE((gap >= 0 && gap <= 1) || gap < -86000) << shown << " vs " << before;
  std::int64_t t0 = clock.monotonicMs();
  EXPECT_GE(clock.monotonicMs(), t0);
}

// The time of day as the local time has it, at each read and across the
// turn of a second.
TEST(SystemClock, TheTimeOfDayFollowsTheLocalTimeAcrossSeconds) {
  SystemClock clock;
  auto local = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + ts.tv_nsec / 1e9;
  };
  const std::time_t start = std::time(nullptr);
  for (int i = 0; i < 80 && std::time(nullptr) < start + 2; ++i) {
    const double before = local();
    const double read = clock.secondsSinceMidnight();
    const double after = local();
    // Unless midnight passed in between.
    if (after < before) continue;
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
    ::usleep(15000);
  }
}

// Off a Linux virtual console (a pipe, a pseudo-terminal) a tone is one bell
// and does not hold the program for its length.
TEST(ConsoleSpeaker, RingsTheBellOncePerToneOffTheConsole) {
  char keyboardType = 0;
  if (ioctl(STDOUT_FILENO, KDGKBTYPE, &keyboardType) == 0) GTEST_SKIP() << "on a virtual console";
  FakeTerminal terminal;
  ConsoleSpeaker speaker(terminal);
  SystemClock clock;
  std::int64_t start = clock.monotonicMs();
  speaker.tone(800, 1);
  speaker.tone(150, 5);
  EXPECT_EQ(terminal.bells, 2);
  EXPECT_LT(clock.monotonicMs() - start, 200);
}
