#pragma once
// Timestamps: a double-precision count of days, 0.0 being midnight at the start of 30 December
// 1899; the fraction is the time of day. Gregorian calendar, valid from 1 January 1753 (day
// -53688) to 31 December 2078 (day 65380). A negative value is read by its magnitude.

#include <cstdint>

#include "clock/wall_clock.h"

namespace clocks {

using Timestamp = double;

struct DateParts {
  std::int16_t year = 1899;
  std::int16_t month = 12;
  std::int16_t day = 30;
  std::int16_t hour = 0;
  std::int16_t minute = 0;
  std::int16_t second = 0;
  std::int16_t weekday = 7;  // 1 = Sunday ... 7 = Saturday
  bool operator==(const DateParts&) const = default;
};

// Signed count of days from 30 December 1899 to the given Gregorian date.
std::int32_t dayNumber(int year, int month, int day);

// Nearest whole second (half a second goes up). Throws runtime::FatalError("Illegal function
// call") when the date lies outside 1753-2078.
DateParts decomposeTimestamp(Timestamp t);
int hourOf(Timestamp t);
int minuteOf(Timestamp t);
int secondOf(Timestamp t);

// The signed day number of t's date and the second of that day (0-86399), rounded as
// decomposeTimestamp rounds; `where` names the operation in the error outside 1753-2078.
struct WholeSeconds {
  std::int32_t day = 0;
  std::int32_t second = 0;
};
WholeSeconds roundedSeconds(Timestamp t, const char* where);

// The signed day number of t's date and the whole second of its day (0-86399), rounded to the
// nearest second as decomposeTimestamp rounds. Timestamps compare by these in whole seconds.
std::int32_t dayOf(Timestamp t);
std::int32_t secondOfDay(Timestamp t);

// The timestamp of a time of day (0 to below 1) on the day with that signed day number, as
// roundedSeconds and decomposeTimestamp read it back: before day 0 the magnitude's fraction is
// the time of day, so the value lies further from 0 as the day goes on.
Timestamp atTimeOfDay(std::int32_t day, double timeOfDay);

// The time of day from its parts, with carry: timeSerial(23, 59, 65) is 00:00:05 of day 1.
Timestamp timeSerial(std::int16_t hour, std::int16_t minute, std::int16_t second);

// The current local date and time to the whole second (the fraction is dropped). Throws
// runtime::FatalError("Illegal function call") when the clock's date lies outside 1753-2078.
Timestamp now(WallClock& clock);

// Seconds since midnight with the hundredths, ((60h + m) * 60 + s) * 100 + hundredths over 100,
// in single precision: the seed of every start-up.
float secondsSinceMidnight(WallClock& clock);

}  // namespace clocks
