// The real clock's rest for the next second: never short of the second, and past it by no more
// than the copy's own moment (0.2 to 1.2 ms), read against the system clock itself.

#include "clock/system_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using std::chrono::microseconds;
using std::chrono::system_clock;

std::int64_t microsecondsOf(system_clock::time_point t) {
  return std::chrono::duration_cast<microseconds>(t.time_since_epoch()).count();
}

TEST(SystemClockTest, ARestForTheNextSecondEndsAMomentPastItAndNeverBefore) {
  clocks::SystemClock clock;
  // Each rest's end past the second, and how far the reading inside the call can lie after the
  // one before it (the call's own time: the first call may bind the library's clock first).
  struct Seen {
    std::int64_t past;
    std::int64_t spread;
  };
  std::vector<Seen> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t before = microsecondsOf(system_clock::now());
    const std::int64_t wait = clock.microsecondsToNextSecond();
    const std::int64_t after = microsecondsOf(system_clock::now());
    // The reading inside the call lies between the two; skip the rare call astride a second.
    if (before / 1'000'000 != after / 1'000'000) continue;
    const std::int64_t second = (before / 1'000'000 + 1) * 1'000'000;
    // The rest ends at (reading + wait), somewhere in [before + wait, after + wait].
    EXPECT_GE(after + wait - second, 200) << "a rest that ends at or before the second";
    EXPECT_LE(before + wait - second, 1201) << "a rest that ends too long after the second";
    seen.push_back({before + wait - second, after - before});
  }
  ASSERT_GT(seen.size(), 1000U);
  // The moment is the copy's own, the same at every rest. Reading `before` first, a rest's end
  // taken from it lies at most the call's spread short of the moment and never past it (the
  // nanoseconds round up by under 1), so the latest end seen is the moment.
  std::int64_t moment = seen.front().past;
  for (const Seen& s : seen) moment = std::max(moment, s.past);
  for (const Seen& s : seen) EXPECT_GE(s.past, moment - s.spread - 1) << "moment " << moment;
}

}  // namespace
