// The real clock. Local time comes from the C library (the time zone and summer time as the
// system has them), asked once a local minute (clock/local_time_cache.h says why that is exact),
// the hundredths from the sub-second part of the same reading. Ticks and deadlines use the steady
// clock, which a change of the system time does not move. Every time zone is a whole number of
// seconds off UTC, so the local time of day turns its second when the system clock does.
//
// A rest for the next second ends a moment past it that is this copy's own, 0.2 to 1.2 ms, taken
// from the process id: at the whole second itself every other clock on the machine that keeps
// whole seconds wakes too, and a wakeup in that crowd measured about a sixth dearer in CPU than
// one a millisecond after it. The clock still shows each second well within its first few
// milliseconds.

#include "clock/system_clock.h"

#include <unistd.h>

#include <chrono>
#include <ctime>

#include "runtime/idle_path.h"

namespace clocks {

// A prime step, so copies started one after another get moments far apart.
SystemClock::SystemClock()
    : momentPastSecond_(earliestMomentPast +
                        static_cast<std::int64_t>(getpid()) * 7919 % momentsPast) {}

ORVELIND_IDLE_PATH LocalDateTime SystemClock::localNow() {
  const auto reading = std::chrono::system_clock::now().time_since_epoch();
  const auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(reading);
  const auto hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(reading - wholeSeconds).count() / 10;
  LocalDateTime result = local_.at(static_cast<std::time_t>(wholeSeconds.count()));
  result.hundredths = static_cast<int>(hundredths);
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
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace clocks

namespace clocks {

ORVELIND_IDLE_PATH std::int64_t SystemClock::microsecondsToNextSecond() {
  const std::int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
  std::int64_t intoSecond = nanoseconds % 1'000'000'000;
  if (intoSecond < 0) intoSecond += 1'000'000'000;  // a clock set before 1970
  // Rounded up, so a wait of this length never wakes in the old second.
  return (1'000'000'000 - intoSecond + 999) / 1000 + momentPastSecond_;
}

}  // namespace clocks
