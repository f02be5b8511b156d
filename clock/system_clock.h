#pragma once
// The real clock: local time from the C library, the steady clock for ticks and deadlines.

#include "clock/wall_clock.h"

namespace clocks {

class SystemClock final : public WallClock {
 public:
  LocalDateTime localNow() override;
  std::int64_t monotonicMicroseconds() override;
  std::int64_t microsecondsToNextSecond() override;
};

}  // namespace clocks
