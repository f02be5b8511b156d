/*
 * Keeps a local time that moves only when a test moves it. Elapsed microseconds run forward
 * through advanceTo, and the local time is a base plus what has elapsed since that base was set.
 * setLocal therefore changes the date and time without disturbing the elapsed count.
 */
#include "tests/support/simulated_clock.h"

#include <chrono>

namespace testing_support {

namespace {

constexpr std::int64_t microsecondsPerDay = 86'400'000'000LL;

std::int64_t toMicroseconds(const clocks::LocalDateTime& t) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                      std::chrono::day{static_cast<unsigned>(t.day)}};
  const std::int64_t days = day.time_since_epoch().count();
  return days * microsecondsPerDay + ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1'000'000LL +
         t.hundredths * 10'000LL;
}

clocks::LocalDateTime fromMicroseconds(std::int64_t us) {
  using namespace std::chrono;
  std::int64_t days = us / microsecondsPerDay;
  std::int64_t rest = us % microsecondsPerDay;
  // Division truncates towards zero, so a time before 1970 leaves a negative rest: -1 becomes day
  // -1 with 86,399,999,999, which reads as 23:59:59.99 on 31 December 1969.
  if (rest < 0) {
    rest += microsecondsPerDay;
    --days;
  }
  const year_month_day date{sys_days{std::chrono::days{days}}};
  clocks::LocalDateTime t;
  t.year = static_cast<int>(date.year());
  t.month = static_cast<int>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int>(static_cast<unsigned>(date.day()));
  t.hour = static_cast<int>(rest / 3'600'000'000LL);
  t.minute = static_cast<int>(rest / 60'000'000LL % 60);
  t.second = static_cast<int>(rest / 1'000'000LL % 60);
  t.hundredths = static_cast<int>(rest / 10'000LL % 100);
  return t;
}

}  // namespace

SimulatedClock::SimulatedClock(clocks::LocalDateTime start) : localBase_(toMicroseconds(start)) {}

clocks::LocalDateTime SimulatedClock::localNow() {
  return fromMicroseconds(localBase_ + (elapsed_ - elapsedAtBase_));
}

std::int64_t SimulatedClock::microsecondsToNextSecond() {
  std::int64_t intoSecond = (localBase_ + (elapsed_ - elapsedAtBase_)) % 1'000'000;
  if (intoSecond < 0) intoSecond += 1'000'000;
  // The result is 1 to 1,000,000: 250,000 into a second gives 750,000, and exactly on a second
  // gives a whole one, never 0.
  return 1'000'000 - intoSecond;
}

void SimulatedClock::advanceTo(std::int64_t microseconds) {
  // An earlier or equal time is ignored, so elapsed time never runs back.
  if (microseconds > elapsed_) elapsed_ = microseconds;
}

void SimulatedClock::setLocal(clocks::LocalDateTime local) {
  localBase_ = toMicroseconds(local);
  elapsedAtBase_ = elapsed_;
}

}  // namespace testing_support
