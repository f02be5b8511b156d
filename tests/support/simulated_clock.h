#pragma once
// A wall clock on simulated time: it starts at a chosen local date and time and moves only when
// told to (the VirtualTerminal moves it while the program waits), so a five-second wait in a test
// takes no real time.

#include <cstdint>

#include "clock/wall_clock.h"

namespace testing_support {

class SimulatedClock final : public clocks::WallClock {
 public:
  explicit SimulatedClock(clocks::LocalDateTime start);

  clocks::LocalDateTime localNow() override;
  std::int64_t monotonicMicroseconds() override { return elapsed_; }
  std::int64_t microsecondsToNextSecond() override;

  // Moves time on to the given monotonic time (never back).
  void advanceTo(std::int64_t microseconds);
  void advanceBy(std::int64_t microseconds) { advanceTo(elapsed_ + microseconds); }
  // Sets the local date and time from now on, as a user changing the system clock would.
  void setLocal(clocks::LocalDateTime local);

 private:
  // Local time as microseconds since 1970-01-01 00:00 local, and the monotonic time it was set at.
  std::int64_t localBase_ = 0;
  std::int64_t elapsedAtBase_ = 0;
  std::int64_t elapsed_ = 0;
};

// Microseconds from seconds, for scripts.
constexpr std::int64_t seconds(double s) {
  return static_cast<std::int64_t>(s * 1e6);
}

}  // namespace testing_support
