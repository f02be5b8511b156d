#pragma once
// The one door to the system clock. Everything that reads the date, the time of day, the
// hundredths or the console's tick asks a WallClock, so tests can run on simulated time.
//
// The time of day only matters to the home screen at its whole seconds (the clock text, the drink
// second, the date), so the clock also says how far off the next one is: the console rests until
// then instead of polling.

#include <cstdint>

namespace clocks {

// The local date and time of day as the clock reads it.
struct LocalDateTime {
  int year = 2000;
  int month = 1;       // 1-12
  int day = 1;         // 1-31
  int hour = 0;        // 0-23
  int minute = 0;      // 0-59
  int second = 0;      // 0-59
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
  // Microseconds from now until the time of day reaches its next whole second, 1 to 1,000,000
  // (exactly at a whole second: the one after it). Never short: a rest that ends on it finds the
  // new second already there. It may be long by a little: a clock that knows only the hundredths
  // by up to 10 ms, the real clock by a moment of its own past the second (at most 1.2 ms).
  virtual std::int64_t microsecondsToNextSecond() {
    return 1'000'000 - std::int64_t{localNow().hundredths} * 10'000;
  }
};

}  // namespace clocks
