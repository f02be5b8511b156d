#pragma once
// The local date and time of each second, asking the C library's time-zone conversion once a
// local minute. The conversion is the costliest step of an idle second (its code and zone tables
// are cold after the rest), and the home screen reads the clock several times a second.
//
// Rule: a second later than the last converted one and in the same local minute is that one's
// time plus the seconds between. A zone changes its offset only where a minute of the old local
// time begins, and a leap second shows as :60 at a minute's end, so both are converted, as is
// any second in a new minute or before the last one (a clock set back).

#include <ctime>

#include "clock/wall_clock.h"

namespace clocks {

class LocalTimeCache {
 public:
  // The date and time of day of one second of the system clock (the hundredths are left 0).
  using Convert = LocalDateTime (*)(std::time_t second);

  explicit LocalTimeCache(Convert convert) : convert_(convert) {}

  LocalDateTime at(std::time_t second);

 private:
  Convert convert_;
  bool converted_ = false;
  std::time_t convertedSecond_ = 0;
  LocalDateTime convertedLocal_;
};

}  // namespace clocks
