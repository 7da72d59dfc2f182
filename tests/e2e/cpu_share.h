// The processor time the programs started by a test have used, for checks
// that a screen or a burst of input stays light. A sanitizer build runs
// several times slower by design, so those checks hold only without one.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>

#if defined(__SANITIZE_ADDRESS__)
#define MERVO_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MERVO_SANITIZED_BUILD 1
#endif
#endif

namespace mervo::e2e {

#ifdef MERVO_SANITIZED_BUILD
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// User and system time of the children that have ended and been waited for.
inline double childCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace mervo::e2e

// Ends the test as skipped before its processor-time checks in a sanitizer
// build; everything the test checked before still counts.
#define SKIP_CPU_CHECKS_WHEN_SANITIZED()                                                \
  do {                                                                                  \
    if (::mervo::e2e::kSanitizedBuild)                                                  \
      GTEST_SKIP() << "processor time is not checked in a sanitizer build, which runs " \
                      "several times slower by design";                                 \
  } while (false)
