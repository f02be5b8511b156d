#include "clock/local_time_cache.h"

#include "runtime/idle_path.h"

namespace clocks {

ORVELIND_IDLE_PATH LocalDateTime LocalTimeCache::at(std::time_t second) {
  if (converted_ && second == convertedSecond_) return convertedLocal_;
  const bool later = converted_ && second > convertedSecond_;
  // Compared before adding: a jump of years must not overflow the second of the minute.
  if (later && second - convertedSecond_ < 60 - convertedLocal_.second) {
    convertedLocal_.second += static_cast<int>(second - convertedSecond_);
  } else {
    convertedLocal_ = convert_(second);
  }
  convertedSecond_ = second;
  converted_ = true;
  return convertedLocal_;
}

}  // namespace clocks
