#pragma once
// The real clock: local time from the C library, the steady clock for ticks and deadlines.

#include <ctime>

#include "clock/wall_clock.h"

namespace clocks {

class SystemClock final : public WallClock {
 public:
  LocalDateTime localNow() override;
  std::int64_t monotonicMicroseconds() override;
  std::int64_t microsecondsToNextSecond() override;

 private:
  // The local date and time of the last whole second converted: the home screen reads the clock
  // several times a pass, and they nearly all fall in the same second.
  std::time_t convertedSecond_ = 0;
  bool converted_ = false;
  LocalDateTime convertedLocal_;
};

}  // namespace clocks
