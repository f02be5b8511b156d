#pragma once
// The real clock: local time from the C library, the monotonic clock for ticks and deadlines.

#include <cstdint>
#include <ctime>

#include "clock/local_time_cache.h"
#include "clock/wall_clock.h"

namespace clocks {

class SystemClock final : public WallClock {
 public:
  SystemClock();
  LocalDateTime localNow() override;
  std::int64_t monotonicMicroseconds() override;
  std::int64_t microsecondsToNextSecond() override;

 private:
  static LocalDateTime convert(std::time_t second);

  LocalTimeCache local_{&SystemClock::convert};
  // How far past each whole second this copy's rests end, in microseconds (system_clock.cpp says
  // why): one of momentsPast values from earliestMomentPast on.
  static constexpr std::int64_t earliestMomentPast = 200;
  static constexpr std::int64_t momentsPast = 1000;
  std::int64_t momentPastSecond_;
};

}  // namespace clocks
