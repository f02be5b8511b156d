// The real clock. Local time comes from the C library (the time zone and summer time as the
// system has them), asked once a local minute (clock/local_time_cache.h says why that is exact),
// the hundredths from the sub-second part of the same reading. Ticks and deadlines use the
// monotonic clock, which a change of the system time does not move. Every time zone is a whole
// number of seconds off UTC, so the local time of day turns its second when the system clock does.
//
// A rest for the next second ends a moment past it that is this copy's own, 0.2 to 1.2 ms, taken
// from the process id: at the whole second itself every other clock on the machine that keeps
// whole seconds wakes too, and a wakeup in that crowd measured about a sixth dearer in CPU than
// one a millisecond after it. The clock still shows each second well within its first few
// milliseconds.

#include "clock/system_clock.h"

#include <unistd.h>

#include <ctime>

#include "runtime/idle_path.h"

namespace clocks {

namespace {

// The C library's clock itself: the C++ clocks' now() is a function of the C++ runtime, elsewhere
// in the program's text, and an idle second would reach one more page of code for it.
timespec reading(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now;
}

}  // namespace

// A prime step, so copies started one after another get moments far apart.
SystemClock::SystemClock()
    : momentPastSecond_(earliestMomentPast +
                        static_cast<std::int64_t>(getpid()) * 7919 % momentsPast) {}

ORVELIND_IDLE_PATH LocalDateTime SystemClock::localNow() {
  const timespec now = reading(CLOCK_REALTIME);
  LocalDateTime result = local_.at(now.tv_sec);
  result.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return result;
}

LocalDateTime SystemClock::convert(std::time_t second) {
  std::tm local{};
  localtime_r(&second, &local);
  LocalDateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  return result;
}

ORVELIND_IDLE_PATH std::int64_t SystemClock::monotonicMicroseconds() {
  const timespec now = reading(CLOCK_MONOTONIC);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace clocks

namespace clocks {

ORVELIND_IDLE_PATH std::int64_t SystemClock::microsecondsToNextSecond() {
  // tv_nsec is 0 to 999,999,999 on either side of 1970.
  const std::int64_t intoSecond = reading(CLOCK_REALTIME).tv_nsec;
  // Rounded up, so a wait of this length never wakes in the old second.
  return (1'000'000'000 - intoSecond + 999) / 1000 + momentPastSecond_;
}

}  // namespace clocks
