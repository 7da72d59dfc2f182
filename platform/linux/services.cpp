// Clock, random generator and speaker.
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>

#include "platform/linux/linux.h"

namespace mervo::platform {

namespace {

std::tm localNow(long* nanoseconds = nullptr) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  if (nanoseconds) *nanoseconds = ts.tv_nsec;
  return tm;
}

std::string format(const char* pattern) {
  std::tm tm = localNow();
  char buf[32];
  // Both patterns fit easily ("13:05:09" takes 8 characters); strftime returns 0 when the text
  // does not fit, which would give an empty string.
  std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
  return std::string(buf, n);
}

// Advances x through the reference, so successive calls with the same variable give different
// values.
std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must stay between 1 and 31: a shift by 32 is undefined.
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

std::string SystemClock::timeOfDay() { return format("%H:%M:%S"); }
std::string SystemClock::date() { return format("%m-%d-%Y"); }

double SystemClock::secondsSinceMidnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // The local time is worked out again only when the second changes; within one second just the
  // nanoseconds move.
  if (ts.tv_sec != lastSecond_) {
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    lastSecond_ = ts.tv_sec;
    // 13:05:09 gives 46800 + 300 + 9 = 47109; with 250000000 ns the call returns 47109.25.
    lastSecondOfDay_ = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
  }
  return lastSecondOfDay_ + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::int64_t SystemClock::monotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

XoshiroRandom::XoshiroRandom()
    : XoshiroRandom((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                    std::random_device{}()) {}

XoshiroRandom::XoshiroRandom(std::uint64_t seed) {
  std::uint64_t a = splitmix64(seed), b = splitmix64(seed);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // Shifts, rotations and xors never lead out of an all-zero state: next() would return 0 for
  // ever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

XoshiroRandom XoshiroRandom::startedFrom(std::optional<std::uint32_t> seed) {
  if (!seed) return XoshiroRandom();
  XoshiroRandom random(*seed);
  // Makes reseed() return at once, so the same seed gives the same sequence throughout.
  random.fixed_ = true;
  return random;
}

std::uint32_t XoshiroRandom::next() {
  const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
  // Taken before s_[1] changes below; the xors then build on each other's new values, so their
  // order is part of the sequence.
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

// The top 24 bits fill a float's mantissa exactly: at most 1 - 2^-24.
float XoshiroRandom::uniform() { return static_cast<float>(next() >> 8) * 0x1.0p-24f; }

// The counter makes every re-seed distinct even for the same clock value,
// and half the state carries over, so no re-seed restarts a fixed sequence.
void XoshiroRandom::reseed(double secondsSinceMidnight) {
  if (fixed_) return;
  std::uint64_t bits = 0;
  // Copies the double's bit pattern, so that fractions of a second count too; a conversion would
  // drop them.
  std::memcpy(&bits, &secondsSinceMidnight, sizeof bits);
  std::uint64_t x = bits ^ (++reseeds_ * 0xD1B54A32D192ED03ull) ^
                    (static_cast<std::uint64_t>(s_[2]) << 32 | s_[3]);
  std::uint64_t m = splitmix64(x);
  s_[0] ^= static_cast<std::uint32_t>(m);
  s_[1] ^= static_cast<std::uint32_t>(m >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
  // The result is thrown away: this step spreads the changed half into the rest of the state
  // before the next draw.
  next();
}

// 18.2 clock ticks a second; the PIT runs at 1193180 Hz.
void ConsoleSpeaker::tone(double hz, double ticks) {
  const double seconds = ticks > 0 ? ticks / 18.2 : 0.0;
  const long ms = std::lround(seconds * 1000.0);
  if (ms > 0 && hz >= 20 && hz <= 20000) {
    // 440 Hz gives 2712; the lowest pitch let through, 20 Hz, gives 59659, which still fits the 16
    // bits it has in arg.
    const unsigned long count = static_cast<unsigned long>(std::lround(1193180.0 / hz));
    const unsigned long arg = (static_cast<unsigned long>(std::min(ms, 0xFFFFL)) << 16) | count;
    // The request returns while the tone still sounds, so the sleep makes the call last as long as
    // the tone.
    if (ioctl(STDOUT_FILENO, KDMKTONE, arg) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      return;
    }
  }
  // Reached when the ioctl fails, as on a terminal that is not a console, and for an empty
  // duration or a pitch out of range.
  device_.bell();
}

}  // namespace mervo::platform
