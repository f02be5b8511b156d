#pragma once
// The real clock: local time from the C library, the steady clock for ticks and deadlines.

#include <ctime>

#include "clock/local_time_cache.h"
#include "clock/wall_clock.h"

namespace clocks {

class SystemClock final : public WallClock {
 public:
  LocalDateTime localNow() override;
  std::int64_t monotonicMicroseconds() override;
  std::int64_t microsecondsToNextSecond() override;

 private:
  static LocalDateTime convert(std::time_t second);

  LocalTimeCache local_{&SystemClock::convert};
};

}  // namespace clocks
