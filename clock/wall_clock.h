#pragma once
// The one door to the system clock. Everything that reads the date, the time of day, the
// hundredths or the console's tick asks a WallClock, so tests can run on simulated time.

#include <cstdint>

namespace clocks {

// The local date and time of day as the clock reads it.
struct LocalDateTime {
  int year = 2000;
  int month = 1;   // 1-12
  int day = 1;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-59
  int hundredths = 0;  // 0-99
  bool operator==(const LocalDateTime&) const = default;
};

class WallClock {
 public:
  virtual ~WallClock() = default;
  // The local date and time, read anew at every call.
  virtual LocalDateTime localNow() = 0;
  // A steady count of microseconds that never goes back; the console's tick and every deadline
  // are measured on it.
  virtual std::int64_t monotonicMicroseconds() = 0;
};

}  // namespace clocks
