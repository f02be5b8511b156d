// The local time of each second, converted once a local minute: every second read, in order, with
// jumps either way, across a zone change on an odd offset and a leap second, equals what the
// conversion itself gives, and the conversion is asked only where a minute begins or the clock
// went back.

#include "clock/local_time_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

namespace {

using clocks::LocalDateTime;
using clocks::LocalTimeCache;

// 1972-01-07 00:44:30 UTC: a zone 44 min 30 s behind UTC moves to UTC, so its clock goes from
// 23:59:59 straight to 00:44:30.
constexpr std::time_t zoneChange = 63'593'070;
constexpr int oldOffset = -(44 * 60 + 30);
// 1972-06-30 23:59:60 UTC, a leap second, on a clock that counts it.
constexpr std::time_t leapSecond = 78'796'800;

int conversions = 0;

// The civil date and time of a count of seconds from 1970, on either side of it: the jumps below
// reach years before 1970, which not every C library's conversion takes.
LocalDateTime civil(std::time_t second) {
  using namespace std::chrono;
  const sys_seconds moment{seconds{static_cast<std::int64_t>(second)}};
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()),
          static_cast<int>(time.seconds().count()),
          0};
}

// The zone above, on a system clock that counts the leap second.
LocalDateTime convert(std::time_t second) {
  ++conversions;
  if (second < zoneChange) return civil(second + oldOffset);
  if (second < leapSecond) return civil(second);
  if (second == leapSecond) {
    LocalDateTime shown = civil(second - 1);
    shown.second = 60;
    return shown;
  }
  return civil(second - 1);
}

LocalDateTime expected(std::time_t second) {
  const int before = conversions;
  const LocalDateTime local = convert(second);
  conversions = before;
  return local;
}

TEST(LocalTimeCache, EverySecondReadEqualsItsConversion) {
  std::vector<std::time_t> reads;
  // Second by second across the zone change and across the leap second, each read twice.
  for (std::time_t s = zoneChange - 130; s < zoneChange + 130; ++s) reads.insert(reads.end(), 2, s);
  for (std::time_t s = leapSecond - 70; s < leapSecond + 70; ++s) reads.push_back(s);
  // Jumps either way: a few seconds, most of a minute, an hour, a year.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> jump(-4000, 4000);
  std::time_t s = zoneChange - 3600;
  for (int i = 0; i < 5000; ++i) {
    const int step = jump(random);
    s += i % 50 == 0 ? step * 8000 : (i % 3 == 0 ? step : step % 40);
    reads.push_back(s);
  }
  LocalTimeCache cache(&convert);
  for (const std::time_t second : reads) {
    ASSERT_EQ(cache.at(second), expected(second)) << "second " << second;
  }
}

TEST(LocalTimeCache, AsksTheConversionOnlyAtANewMinuteOrAClockSetBack) {
  struct Case {
    const char* what;
    std::vector<std::time_t> reads;  // after a first read of `start`
    int conversionsAfterTheFirst;
  };
  // 10:20:30 UTC on 1973-03-01, away from both changes.
  constexpr std::time_t start = 99'829'230;
  const std::vector<Case> cases = {
      {"the rest of the minute, second by second, each read three times",
       [] {
         std::vector<std::time_t> reads;
         for (std::time_t s = start; s < start + 30; ++s) reads.insert(reads.end(), 3, s);
         return reads;
       }(),
       0},
      {"into the next minute and on through it",
       {start + 29, start + 30, start + 31, start + 89},
       1},
      {"forward within the minute by a jump", {start + 25}, 0},
      {"back by five seconds, then on", {start - 5, start - 4}, 1},
      {"forward by an hour and five seconds", {start + 3605}, 1},
  };
  for (const Case& c : cases) {
    LocalTimeCache cache(&convert);
    cache.at(start);
    conversions = 0;
    for (const std::time_t second : c.reads) cache.at(second);
    EXPECT_EQ(conversions, c.conversionsAfterTheFirst) << c.what;
  }
}

TEST(LocalTimeCache, ConvertsTheZoneChangeAndTheLeapSecondWhereTheyFall) {
  LocalTimeCache cache(&convert);
  cache.at(zoneChange - 2);
  conversions = 0;
  EXPECT_EQ(cache.at(zoneChange - 1), (LocalDateTime{1972, 1, 6, 23, 59, 59, 0}));
  EXPECT_EQ(cache.at(zoneChange), (LocalDateTime{1972, 1, 7, 0, 44, 30, 0}));
  EXPECT_EQ(cache.at(zoneChange + 29), (LocalDateTime{1972, 1, 7, 0, 44, 59, 0}));
  EXPECT_EQ(conversions, 1);

  cache.at(leapSecond - 1);
  conversions = 0;
  EXPECT_EQ(cache.at(leapSecond), (LocalDateTime{1972, 6, 30, 23, 59, 60, 0}));
  EXPECT_EQ(cache.at(leapSecond + 1), (LocalDateTime{1972, 7, 1, 0, 0, 0, 0}));
  EXPECT_EQ(conversions, 2);
}

}  // namespace
