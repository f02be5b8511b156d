// Timestamps are days counted from midnight at the start of 30 December 1899 (day 0, a Saturday),
// the fraction being the time of day. Dates follow the Gregorian calendar and must lie between
// 1 January 1753 (day -53688) and 31 December 2078 (day 65380). A negative timestamp is read by its
// magnitude: its date lies that many days before the base date and its time is the fraction of the
// magnitude. Decomposing rounds to the nearest whole second, the exact half going up, so every
// value within half a second of a whole second gives that second.

#include "clock/timestamp.h"

#include <cmath>

#include "runtime/fatal_error.h"
#include "runtime/idle_path.h"

namespace clocks {

namespace {

constexpr std::int32_t firstValidDay = -53688;  // 1 January 1753
constexpr std::int32_t lastValidDay = 65380;    // 31 December 2078
constexpr int firstValidYear = 1753;
constexpr int lastValidYear = 2078;

// Days from 1 March of year 0 to 30 December 1899, in the proleptic Gregorian calendar.
constexpr std::int32_t baseDayFromEpoch = 693899;

struct CivilDate {
  int year;
  int month;
  int day;
};

// The date of a day number. Counts from 1 March so the leap day falls at the end of the
// year; 400-year eras repeat exactly.
CivilDate civilDate(std::int32_t dayNumberValue) {
  const std::int32_t z = dayNumberValue + baseDayFromEpoch;
  const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int32_t dayOfEra = z - era * 146097;
  const std::int32_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int32_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 = March
  const int day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const int month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  const int year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

}  // namespace

// The timestamp to the nearest whole second, the exact half going up: its signed day number and
// the second of that day. Enough for the callers that want no more than these (the new-day check
// and the drink's schedule, at every pass). One copy for all its callers.
[[gnu::noinline]] ORVELIND_IDLE_PATH WholeSeconds roundedSeconds(Timestamp t, const char* where) {
  const double magnitude = std::fabs(t);
  double wholeDays = std::trunc(magnitude);
  // Scaling the fraction by the seconds of a day in one product keeps a half second exact (337.5 s
  // is 1/256 of a day), where adding half a second in days and truncating successive products
  // rounds such halves down.
  double secondOfDay = std::floor((magnitude - wholeDays) * 86400.0 + 0.5);
  if (secondOfDay >= 86400.0) {  // the last half second of a day belongs to the next day
    wholeDays += 1.0;
    secondOfDay -= 86400.0;
  }
  const double signedDays = t < 0.0 ? -wholeDays : wholeDays;
  // Written so that a NaN or an infinity fails as well.
  if (!(signedDays >= firstValidDay && signedDays <= lastValidDay)) {
    throw runtime::FatalError(runtime::illegalFunctionCall, where);
  }
  return {static_cast<std::int32_t>(signedDays), static_cast<std::int32_t>(secondOfDay)};
}

namespace {

DateParts decompose(Timestamp t, const char* where) {
  const WholeSeconds whole = roundedSeconds(t, where);
  const std::int32_t days = whole.day;
  const std::int32_t seconds = whole.second;
  const CivilDate date = civilDate(days);
  // Day 0 is a Saturday (7); Sunday is 1.
  const int weekday = ((days % 7 + 7) % 7 + 6) % 7 + 1;

  DateParts parts;
  parts.year = static_cast<std::int16_t>(date.year);
  parts.month = static_cast<std::int16_t>(date.month);
  parts.day = static_cast<std::int16_t>(date.day);
  parts.hour = static_cast<std::int16_t>(seconds / 3600);
  parts.minute = static_cast<std::int16_t>(seconds / 60 % 60);
  parts.second = static_cast<std::int16_t>(seconds % 60);
  parts.weekday = static_cast<std::int16_t>(weekday);
  return parts;
}

}  // namespace

std::int32_t dayNumber(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - baseDayFromEpoch;
}

DateParts decomposeTimestamp(Timestamp t) {
  return decompose(t, "decomposeTimestamp");
}
int hourOf(Timestamp t) {
  return roundedSeconds(t, "hourOf").second / 3600;
}
int minuteOf(Timestamp t) {
  return roundedSeconds(t, "minuteOf").second / 60 % 60;
}
int secondOf(Timestamp t) {
  return roundedSeconds(t, "secondOf").second % 60;
}

ORVELIND_IDLE_PATH std::int32_t dayOf(Timestamp t) {
  return roundedSeconds(t, "dayOf").day;
}

ORVELIND_IDLE_PATH std::int32_t secondOfDay(Timestamp t) {
  return roundedSeconds(t, "secondOfDay").second;
}

ORVELIND_IDLE_PATH Timestamp atTimeOfDay(std::int32_t day, double timeOfDay) {
  // Below day 0 a timestamp is read by its magnitude, so the time of day lies further from day 0:
  // 10:00 of 29 December 1899 is -1.41666..., not -1 + 0.41666..., which reads as 14:00 of the
  // 30th and runs backwards.
  return day < 0 ? day - timeOfDay : day + timeOfDay;
}

Timestamp timeSerial(std::int16_t hour, std::int16_t minute, std::int16_t second) {
  // Out-of-range parts carry through the formula itself.
  return 0.0 + (hour + (minute + second / 60.0) / 60.0) / 24.0;
}

ORVELIND_IDLE_PATH Timestamp now(WallClock& clock) {
  const LocalDateTime local = clock.localNow();
  if (local.year < firstValidYear || local.year > lastValidYear) {
    throw runtime::FatalError(runtime::illegalFunctionCall, "now");
  }
  // The hundredths are dropped: a timestamp from the clock holds whole seconds.
  return atTimeOfDay(dayNumber(local.year, local.month, local.day),
                     (local.hour + (local.minute + local.second / 60.0) / 60.0) / 24.0);
}

float secondsSinceMidnight(WallClock& clock) {
  const LocalDateTime local = clock.localNow();
  const double hundredths =
      ((60.0 * local.hour + local.minute) * 60.0 + local.second) * 100.0 + local.hundredths;
  return static_cast<float>(hundredths / 100.0);
}

}  // namespace clocks
