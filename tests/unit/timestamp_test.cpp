// Timestamps: day numbers and the Gregorian calendar, decomposing to the nearest second, the
// supported date range, building times of day with carry, and reading the clock.

#include "clock/timestamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "clock/wall_clock.h"
#include "runtime/fatal_error.h"

namespace {

using clocks::DateParts;
using clocks::dayNumber;
using clocks::decomposeTimestamp;
using clocks::LocalDateTime;
using clocks::timeSerial;
using clocks::Timestamp;

// A clock that reads whatever the test set last.
struct FixedClock final : clocks::WallClock {
  // Read anew on each localNow call, so one clock object can serve several cases: assign this
  // first, then call clocks::now.
  LocalDateTime local;
  LocalDateTime localNow() override { return local; }
  // The interface requires a monotonic reading, but no test here measures elapsed time, so a
  // constant will do.
  std::int64_t monotonicMicroseconds() override { return 0; }
};

LocalDateTime at(int year, int month, int day, int hour, int minute, int second,
                 int hundredths = 0) {
  // The braces fill LocalDateTime by position, so this order has to follow the order of its
  // fields.
  return {year, month, day, hour, minute, second, hundredths};
}

Timestamp dateAt(int year, int month, int day) {
  return dayNumber(year, month, day);
}

// The message and the operation of the fatal error that `call` raises, or "" when it returns.
template <typename Call>
std::string failureOf(Call call) {
  // Another kind of exception passes through and fails the test by itself. A call that returns
  // gives "", which cannot equal an expected failure text.
  try {
    call();
  } catch (const runtime::FatalError& error) {
    return error.message() + " in " + error.where();
  }
  return "";
}

TEST(DayNumber, CountsFromTheLastDaysOf1899) {
  struct Case {
    int year, month, day;
    std::int32_t expected;
  };
  // 1 March 1900 pins the missing leap day: 1 January is 2, 31 days of January and 28 of February
  // later comes 61. The last two rows lie one day outside what decomposeTimestamp accepts, yet
  // dayNumber still counts them.
  const std::vector<Case> cases = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},     {1900, 1, 1, 2},        {1899, 12, 29, -1},
      {1900, 3, 1, 61},     {1970, 1, 1, 25569},   {2000, 3, 1, 36586},    {2026, 9, 30, 46295},
      {1753, 1, 1, -53688}, {2078, 12, 31, 65380}, {1752, 12, 31, -53689}, {2079, 1, 1, 65381},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dayNumber(c.year, c.month, c.day), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DayNumber, FollowsTheGregorianLeapRules) {
  struct Case {
    int year;
    bool leap;
  };
  const std::vector<Case> cases = {{1900, false}, {2000, true}, {1800, false}, {1996, true},
                                   {1999, false}, {2024, true}, {2078, false}, {1756, true}};
  for (const Case& c : cases) {
    // From 28 February to 1 March is two days when the 29th exists, otherwise one. A century year
    // has it when divisible by 400, hence 2000 but not 1800 or 1900.
    EXPECT_EQ(dayNumber(c.year, 3, 1) - dayNumber(c.year, 2, 28), c.leap ? 2 : 1) << c.year;
  }
  // The same rule in the other direction: day 60 is 28 February 1900, and day 61 must already read
  // as 1 March.
  const DateParts dayAfter1900 = decomposeTimestamp(dateAt(1900, 2, 28) + 1);
  EXPECT_EQ(dayAfter1900.month, 3);
  EXPECT_EQ(dayAfter1900.day, 1);
  const DateParts dayAfter2000 = decomposeTimestamp(dateAt(2000, 2, 28) + 1);
  EXPECT_EQ(dayAfter2000.month, 2);
  EXPECT_EQ(dayAfter2000.day, 29);
}

// Every day of the range comes back as the date it was counted from, the dates follow one
// another and the weekdays cycle without a gap. 18:00 of a day before day 0 lies further from it.
TEST(DecomposeTimestamp, EveryDayOfTheRangeRoundTrips) {
  // The first day is checked by hand and seeds the comparison, so the loop starts one day later
  // and each date has a predecessor.
  DateParts previous = decomposeTimestamp(-53688.0);
  EXPECT_EQ(previous, (DateParts{1753, 1, 1, 0, 0, 0, 2}));
  for (std::int32_t day = -53687; day <= 65380; ++day) {
    // The fraction moves away from zero on both sides. For day -2 this gives -2.75, which is 18:00
    // of day -2, while -2 + 0.75 = -1.25 would be 06:00 of day -1.
    const DateParts parts = decomposeTimestamp(day < 0 ? day - 0.75 : day + 0.75);
    ASSERT_EQ(dayNumber(parts.year, parts.month, parts.day), day);
    // Weekdays run from 1 for Sunday to 7 for Saturday; 7 % 7 + 1 wraps Saturday back to 1.
    ASSERT_EQ(parts.weekday, previous.weekday % 7 + 1) << day;
    // These two conditions accept the 1st after any day of a month, so the month lengths rest on
    // the dayNumber comparison above.
    const bool nextDayOfMonth = parts.year == previous.year && parts.month == previous.month &&
                                parts.day == previous.day + 1;
    const bool firstOfNextMonth =
        parts.day == 1 &&
        ((parts.year == previous.year && parts.month == previous.month + 1) ||
         (parts.year == previous.year + 1 && parts.month == 1 && previous.month == 12));
    ASSERT_TRUE(nextDayOfMonth || firstOfNextMonth) << day;
    ASSERT_EQ(parts.hour, 18);
    previous = parts;
  }
  EXPECT_EQ(previous, (DateParts{2078, 12, 31, 18, 0, 0, 7}));
}

TEST(DecomposeTimestamp, Weekdays) {
  struct Case {
    int year, month, day;
    int weekday;
  };
  const std::vector<Case> cases = {
      {1899, 12, 30, 7}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {2024, 3, 5, 3},
      {2026, 9, 30, 4},  {2026, 5, 1, 6},   {1753, 1, 1, 2}, {2078, 12, 31, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decomposeTimestamp(dateAt(c.year, c.month, c.day)).weekday, c.weekday)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DecomposeTimestamp, RoundsToTheNearestSecond) {
  const Timestamp tenOClock = dateAt(2026, 9, 30) + 10.0 / 24.0;
  const double second = 1.0 / 86400.0;
  struct Case {
    double offsetSeconds;
    int hour, minute, second;
  };
  const std::vector<Case> cases = {
      {-0.4, 10, 0, 0}, {-0.6, 9, 59, 59}, {0.0, 10, 0, 0},
      {0.4, 10, 0, 0},  {0.6, 10, 0, 1},   {-1.0, 9, 59, 59},
  };
  for (const Case& c : cases) {
    // Near day 46295 neighbouring doubles are less than a microsecond apart, far finer than the
    // 0.1 s that separates these offsets from a half second.
    const Timestamp t = tenOClock + c.offsetSeconds * second;
    EXPECT_EQ(clocks::hourOf(t), c.hour) << c.offsetSeconds;
    EXPECT_EQ(clocks::minuteOf(t), c.minute) << c.offsetSeconds;
    EXPECT_EQ(clocks::secondOf(t), c.second) << c.offsetSeconds;
    EXPECT_EQ(decomposeTimestamp(t).day, 30);
  }
}

// A half second is exact in a double at every multiple of 337.5 s (1/256 of a day); each such
// half goes up to the later second.
TEST(DecomposeTimestamp, AnExactHalfSecondGoesUp) {
  for (const double day : {0.0, 46295.0, 65379.0}) {
    // Odd k only: an even k gives a whole number of seconds and no half to round.
    for (int k = 1; k < 256; k += 2) {
      const Timestamp t = day + k / 256.0;
      // For k = 1, 337.5 s becomes (675 + 1) / 2 = 338. An odd k makes k * 675 odd, so the
      // division is exact. The largest, k = 255, gives 86063, still within the day.
      const int expected = (k * 675 + 1) / 2;  // k * 337.5 s, plus the half
      const DateParts parts = decomposeTimestamp(t);
      ASSERT_EQ(parts.hour * 3600 + parts.minute * 60 + parts.second, expected) << day << " " << k;
    }
  }
  // The last half second of a day belongs to the next day.
  const DateParts lastHalf = decomposeTimestamp(dateAt(2026, 9, 30) + 86399.5 / 86400.0);
  EXPECT_EQ(lastHalf, (DateParts{2026, 10, 1, 0, 0, 0, 5}));
}

TEST(DecomposeTimestamp, NegativeValuesAreReadByMagnitude) {
  EXPECT_EQ(decomposeTimestamp(-1.25), (DateParts{1899, 12, 29, 6, 0, 0, 6}));
  // Values just below zero share day 0 with those just above: -0.25 and 0.25 are both 06:00 on 30
  // December 1899.
  EXPECT_EQ(decomposeTimestamp(-0.25), (DateParts{1899, 12, 30, 6, 0, 0, 7}));
  EXPECT_EQ(decomposeTimestamp(-53688.5), (DateParts{1753, 1, 1, 12, 0, 0, 2}));
}

// The first and the last second of the years a date can hold, from either side of day 0.
TEST(DecomposeTimestamp, ReadsTheEdgesOfTheDateRange) {
  // In the last row 0.99999 of a day is 86399.14 s, which rounds down to 23:59:59 and so stays in
  // 1753.
  const struct {
    Timestamp t;
    DateParts expected;
  } cases[] = {
      {dateAt(2078, 12, 31), {2078, 12, 31, 0, 0, 0, 7}},
      {dateAt(2078, 12, 31) + 86399.0 / 86400.0, {2078, 12, 31, 23, 59, 59, 7}},
      {dateAt(1753, 1, 1), {1753, 1, 1, 0, 0, 0, 2}},
      // Below day 0 the time of day is the fraction of the magnitude.
      {-53688.99999, {1753, 1, 1, 23, 59, 59, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(decomposeTimestamp(c.t), c.expected) << c.t;
}

TEST(DecomposeTimestamp, FailsOutsideTheDateRange) {
  // The range applies after rounding: 0.999999 of a day is 86399.91 s, which carries -53688 on to
  // -53689. Converting 1e300 to an integer type would be undefined, so it must be refused before
  // that.
  const Timestamp outside[] = {
      dateAt(2078, 12, 31) + 86399.6 / 86400.0,  // 23:59:59.6 rounds into 2079
      dateAt(2079, 1, 1),
      dateAt(1752, 12, 31),
      -53688.999999,  // rounds into 31 December 1752
      -53689.0,
      1e300,
  };
  for (const Timestamp t : outside) {
    EXPECT_EQ(failureOf([&] { decomposeTimestamp(t); }),
              "Illegal function call in decomposeTimestamp")
        << t;
  }
  const Timestamp tooLate = dateAt(2079, 1, 1);
  // Each accessor reports its own name, so an error from decomposeTimestamp must not simply escape
  // through it.
  EXPECT_EQ(failureOf([&] { clocks::hourOf(tooLate); }), "Illegal function call in hourOf");
  EXPECT_EQ(failureOf([&] { clocks::minuteOf(tooLate); }), "Illegal function call in minuteOf");
  EXPECT_EQ(failureOf([&] { clocks::secondOf(tooLate); }), "Illegal function call in secondOf");
}

TEST(TimeSerial, CarriesThroughTheFormula) {
  struct Case {
    std::int16_t hour, minute, second;
    DateParts expected;
  };
  // Parts are summed, not checked one by one: 10 h + 60 min + 75 s is 11:01:15, and 23:59:65
  // passes midnight into day 1.
  const std::vector<Case> cases = {
      {10, 60, 75, {1899, 12, 30, 11, 1, 15, 7}},  {23, 59, 65, {1899, 12, 31, 0, 0, 5, 1}},
      {10, 59, 65, {1899, 12, 30, 11, 0, 5, 7}},   {0, 0, 0, {1899, 12, 30, 0, 0, 0, 7}},
      {47, 59, 59, {1899, 12, 31, 23, 59, 59, 1}}, {1, -30, 0, {1899, 12, 30, 0, 30, 0, 7}},
      {0, 0, -5, {1899, 12, 30, 0, 0, 5, 7}},  // negative: read by magnitude
      {0, 0, 104, {1899, 12, 30, 0, 1, 44, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decomposeTimestamp(timeSerial(c.hour, c.minute, c.second)), c.expected)
        << c.hour << ":" << c.minute << ":" << c.second;
  }
  // Halves and quarters are exact in a double, so plain equality holds here.
  EXPECT_EQ(timeSerial(12, 0, 0), 0.5);
  EXPECT_EQ(timeSerial(6, 0, 0), 0.25);
  EXPECT_EQ(timeSerial(0, 0, -5), -timeSerial(0, 0, 5));
  // The hours alone give 32767 / 24 = 1365.29 days, a sum that would overflow if the seconds were
  // carried in 16 bits.
  EXPECT_GT(timeSerial(32767, 32767, 32767), 1365.0);  // never fails
}

TEST(Now, DropsTheFractionOfTheSecond) {
  FixedClock clock;
  // Kept in the timestamp, 99 hundredths would round up and read as 10:00:01.
  clock.local = at(2026, 9, 30, 10, 0, 0, 99);
  const Timestamp t = clocks::now(clock);
  EXPECT_EQ(t, dateAt(2026, 9, 30) + 10.0 / 24.0);
  EXPECT_EQ(clocks::secondOf(t), 0);

  clock.local = at(2026, 9, 30, 12, 0, 0, 0);
  EXPECT_EQ(clocks::now(clock), dateAt(2026, 9, 30) + 0.5);
  clock.local = at(2026, 9, 30, 21, 5, 7, 49);
  EXPECT_EQ(decomposeTimestamp(clocks::now(clock)), (DateParts{2026, 9, 30, 21, 5, 7, 4}));
}

TEST(Now, ReadsAClockAtTheEdgesOfTheDateRange) {
  // With its hundredths kept, the first clock would round into 2079 and fail instead of reading
  // 23:59:59.
  const struct {
    LocalDateTime local;
    DateParts expected;
  } cases[] = {
      {at(2078, 12, 31, 23, 59, 59, 99), {2078, 12, 31, 23, 59, 59, 7}},
      {at(1753, 1, 1, 0, 0, 0), {1753, 1, 1, 0, 0, 0, 2}},
  };
  FixedClock clock;
  for (const auto& c : cases) {
    clock.local = c.local;
    EXPECT_EQ(decomposeTimestamp(clocks::now(clock)), c.expected) << c.local.year;
  }
}

// Every second of days on both sides of day 0 reads back as the clock gave it, and the seconds
// follow one another forward into the next day: before day 0 the time of day is the magnitude's
// fraction, so a clock there must not count down from the day after.
TEST(Now, EverySecondOfADayReadsBackAndRunsForward) {
  struct Case {
    int year, month, day;
    std::int16_t weekday;
  };
  const std::vector<Case> cases = {
      {1753, 1, 1, 2},   {1753, 7, 4, 4}, {1899, 12, 29, 6}, {1899, 12, 30, 7},
      {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1970, 1, 1, 5},   {2078, 12, 31, 7},
  };
  FixedClock clock;
  for (const Case& c : cases) {
    const std::int32_t day = dayNumber(c.year, c.month, c.day);
    for (int second = 0; second < 86400; ++second) {
      clock.local = at(c.year, c.month, c.day, second / 3600, second / 60 % 60, second % 60, 50);
      const Timestamp t = clocks::now(clock);
      const clocks::WholeSeconds whole = clocks::roundedSeconds(t, "now");
      ASSERT_EQ(whole.day, day) << c.year << "-" << c.month << "-" << c.day << " " << second;
      ASSERT_EQ(whole.second, second) << c.year << "-" << c.month << "-" << c.day;
    }
    for (const int second : {0, 1, 36000, 43199, 43200, 86399}) {
      clock.local = at(c.year, c.month, c.day, second / 3600, second / 60 % 60, second % 60);
      const DateParts expected{static_cast<std::int16_t>(c.year),
                               static_cast<std::int16_t>(c.month),
                               static_cast<std::int16_t>(c.day),
                               static_cast<std::int16_t>(second / 3600),
                               static_cast<std::int16_t>(second / 60 % 60),
                               static_cast<std::int16_t>(second % 60),
                               c.weekday};
      EXPECT_EQ(decomposeTimestamp(clocks::now(clock)), expected)
          << c.year << "-" << c.month << "-" << c.day << " " << second;
    }
  }
  // 10:00 of 29 December 1899 lies further from day 0 than the day's start.
  clock.local = at(1899, 12, 29, 10, 0, 0);
  EXPECT_DOUBLE_EQ(clocks::now(clock), -1.0 - 10.0 / 24.0);
  EXPECT_EQ(clocks::atTimeOfDay(-1, 0.25), -1.25);
  EXPECT_EQ(clocks::atTimeOfDay(0, 0.25), 0.25);
}

TEST(Now, FailsWhenTheClockIsOutsideTheDateRange) {
  FixedClock clock;
  for (const LocalDateTime local : {at(2079, 1, 1, 0, 0, 0), at(1752, 12, 31, 23, 59, 59)}) {
    clock.local = local;
    // The failure must carry the name now, whichever step finds the date out of range.
    EXPECT_EQ(failureOf([&] { clocks::now(clock); }), "Illegal function call in now") << local.year;
  }
}

}  // namespace
