// Timestamps as text: the program's three patterns under each regional setting, the element
// rules of the pattern language, and narrowed drink times formatting as their doubles do.

#include "clock/time_format.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "clock/regional_settings.h"
#include "clock/timestamp.h"
#include "runtime/fatal_error.h"

namespace {

using clocks::formatTimestamp;
using clocks::LongTimeForm;
using clocks::RegionalSettings;
using clocks::Timestamp;

const RegionalSettings reference{LongTimeForm::twelveHourWithSuffix, ":"};
const RegionalSettings twentyFour{LongTimeForm::twentyFourHour, ":"};
const RegionalSettings noRegional{};  // twelve hours without suffix, ":"

Timestamp at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return clocks::atTimeOfDay(
      clocks::dayNumber(year, month, day),
      clocks::timeSerial(static_cast<std::int16_t>(hour), static_cast<std::int16_t>(minute),
                         static_cast<std::int16_t>(second)));
}

TEST(DateLine, MonthDayYearAndWeekday) {
  struct Case {
    Timestamp t;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {at(2026, 9, 30), "September 30, 2026  Wednesday"},
      {at(2026, 5, 1), "May 01, 2026  Friday"},
      {at(2024, 3, 5, 23, 59, 59), "March 05, 2024  Tuesday"},
      {at(1753, 1, 1), "January 01, 1753  Monday"},
      {at(2078, 12, 31, 12), "December 31, 2078  Saturday"},
  };
  for (const Case& c : cases) {
    // The names never depend on the regional settings.
    for (const RegionalSettings& settings :
         {reference, twentyFour, noRegional, RegionalSettings{LongTimeForm::twentyFourHour, "."}}) {
      EXPECT_EQ(formatTimestamp(c.t, "mmmm dd, yyyy  dddd", settings), c.expected);
    }
  }
  EXPECT_EQ(formatTimestamp(at(2026, 9, 30), "mmmm dd, yyyy  dddd", reference).size(), 29u);
  EXPECT_EQ(formatTimestamp(at(2026, 5, 1), "mmmm dd, yyyy  dddd", reference).size(), 20u);
}

TEST(LongTime, EachRegionalForm) {
  struct Case {
    RegionalSettings settings;
    int hour, minute, second;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {reference, 12, 0, 0, "12:00:00 PM"},
      {reference, 0, 0, 0, "12:00:00 AM"},
      {reference, 9, 5, 7, "9:05:07 AM"},
      {reference, 21, 5, 7, "9:05:07 PM"},
      {reference, 0, 0, 4, "12:00:04 AM"},
      {reference, 11, 59, 59, "11:59:59 AM"},
      {reference, 12, 59, 59, "12:59:59 PM"},
      {reference, 13, 0, 0, "1:00:00 PM"},
      {reference, 23, 59, 59, "11:59:59 PM"},
      {twentyFour, 0, 0, 4, "0:00:04"},
      {twentyFour, 9, 5, 7, "9:05:07"},
      {twentyFour, 12, 0, 0, "12:00:00"},
      {twentyFour, 21, 5, 7, "21:05:07"},
      {{LongTimeForm::twentyFourHour, "."}, 21, 5, 7, "21.05.07"},
      {{LongTimeForm::twelveHourWithSuffix, "h "}, 21, 5, 7, "9h 05h 07 PM"},
      {noRegional, 0, 0, 0, "12:00:00"},
      {noRegional, 12, 59, 59, "12:59:59"},
      {noRegional, 13, 0, 0, "1:00:00"},
      {noRegional, 21, 5, 7, "9:05:07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatTimestamp(at(2026, 9, 30, c.hour, c.minute, c.second), "ttttt", c.settings),
              c.expected)
        << c.hour << ":" << c.minute << ":" << c.second;
  }
}

// The clock's text changes width when 12:59:59 PM turns into 1:00:00 PM.
TEST(LongTime, WidthFollowsTheHour) {
  EXPECT_EQ(formatTimestamp(at(2026, 9, 30, 12, 59, 59), "ttttt", reference).size(), 11u);
  EXPECT_EQ(formatTimestamp(at(2026, 9, 30, 13, 0, 0), "ttttt", reference).size(), 10u);
  for (int hour = 0; hour < 24; ++hour) {
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    EXPECT_EQ(formatTimestamp(at(2026, 9, 30, hour, 30, 0), "ttttt", reference).size(),
              twelve >= 10 ? 11u : 10u)
        << hour;
  }
}

TEST(QuizClock, HourAndMinuteOnTheTwelveHourClock) {
  struct Case {
    int hour, minute;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, 30, "12:30 AM"}, {12, 30, "12:30 PM"}, {23, 59, "11:59 PM"}, {21, 5, "09:05 PM"},
      {0, 0, "12:00 AM"},  {11, 59, "11:59 AM"}, {1, 0, "01:00 AM"},   {13, 7, "01:07 PM"},
  };
  for (const Case& c : cases) {
    const Timestamp t = at(2026, 9, 30, c.hour, c.minute, 40);
    // It does not depend on the long time form.
    for (const RegionalSettings& settings : {reference, twentyFour, noRegional}) {
      EXPECT_EQ(formatTimestamp(t, "hh:mm AM/PM", settings), c.expected)
          << c.hour << ":" << c.minute;
    }
  }
  EXPECT_EQ(formatTimestamp(at(2026, 9, 30, 21, 5), "hh:mm AM/PM",
                            RegionalSettings{LongTimeForm::twentyFourHour, "."}),
            "09.05 PM");
}

TEST(TimeSerialText, CarriedTimesFormat) {
  EXPECT_EQ(formatTimestamp(clocks::timeSerial(10, 59, 65), "ttttt", reference), "11:00:05 AM");
  EXPECT_EQ(formatTimestamp(clocks::timeSerial(23, 59, 65), "ttttt", reference), "12:00:05 AM");
  EXPECT_EQ(formatTimestamp(clocks::timeSerial(10, 60, 75), "ttttt", twentyFour), "11:01:15");
}

// The drink time is kept in single precision: every time of day the program can schedule (a
// second count up to 59 + 45) must format exactly as the double it came from.
TEST(TimeSerialText, NarrowedToSinglePrecisionFormatsTheSame) {
  for (const RegionalSettings& settings : {reference, twentyFour, noRegional}) {
    for (std::int16_t hour = 0; hour <= 23; ++hour) {
      for (std::int16_t minute = 0; minute <= 60; ++minute) {
        for (std::int16_t second = 0; second <= 104; ++second) {
          const Timestamp exact = clocks::timeSerial(hour, minute, second);
          const float narrowed = static_cast<float>(exact);
          ASSERT_EQ(formatTimestamp(narrowed, "ttttt", settings),
                    formatTimestamp(exact, "ttttt", settings))
              << hour << ":" << minute << ":" << second;
        }
      }
    }
  }
}

TEST(PatternElements, Rules) {
  const Timestamp evening = at(2026, 9, 30, 21, 5, 7);  // a Wednesday
  struct Case {
    std::string pattern;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"mm", "09"},        // no hour before: the month
      {"hh:mm", "21:05"},  // right after an hour: the minute
      {"HH:MM", "21:05"},  // letters in any case
      {"mm hh", "09 21"},
      {"hh mm mm", "21 05 09"},     // only the first mm after the hour is the minute
      {"hh AM/PM mm", "09 PM 09"},  // an AM/PM ends the minute's place
      {"hh mmmm", "21 September"},  // the long forms are always the month
      {"am/pm hh", "pm 21"},        // an AM/PM switches only an hour before it
      {"hh hh AM/PM", "21 09 PM"},  // and only the last one
      {"Am/pM", "pM"},              // the suffix as written
      {"AM/P", "A9/P"},             // not the whole form: A and P as themselves, M the month
      {"h:m", "21:5"},
      {"h AM/PM", "9 PM"},
      {"d/m/yy", "30/9/26"},
      {"ddd mmm", "Wed Sep"},
      {"ddddd", "Wednesday30"},  // a run stops at the longest form
      {"tt", "tt"},
      {"<ttttt>", "<9:05:07 PM>"},
      {"x, yyyy!", "x, 2026!"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatTimestamp(evening, c.pattern, reference), c.expected) << c.pattern;
  }
  EXPECT_EQ(formatTimestamp(at(2026, 9, 30, 9), "AM/PM", reference), "AM");
  EXPECT_EQ(formatTimestamp(evening, "hh:mm:", RegionalSettings{LongTimeForm::twentyFourHour, "."}),
            "21.05.");
}

// The home screen reads its clock pattern once and writes it every pass: one pattern object, used
// again and again, writes what formatTimestamp writes at each of those moments.
TEST(TimestampPattern, ReadOnceWritesAsFormatTimestampEveryTime) {
  const clocks::TimestampPattern clock("ttttt");
  const clocks::TimestampPattern quiz("hh:mm AM/PM");
  const std::vector<Timestamp> moments = {at(2026, 9, 30, 12, 59, 59), at(2026, 9, 30, 13),
                                          at(2026, 9, 30, 23, 59, 59), at(2026, 10, 1),
                                          at(2026, 10, 1, 12),         at(1753, 1, 1, 9, 5, 7)};
  for (const RegionalSettings& settings : {reference, twentyFour, noRegional}) {
    for (const Timestamp t : moments) {
      EXPECT_EQ(clock.format(t, settings), formatTimestamp(t, "ttttt", settings)) << t;
      EXPECT_EQ(quiz.format(t, settings), formatTimestamp(t, "hh:mm AM/PM", settings)) << t;
    }
  }
  EXPECT_EQ(clock.format(at(2026, 9, 30, 13), noRegional), "1:00:00");
  EXPECT_THROW(clock.format(at(2079, 1, 1), reference), runtime::FatalError);
}

// A pattern keeps the text of its last minute and writes only the seconds anew. Kept texts must
// never show: second by second over an hour's change and a day's, a day's jump to the same minute,
// the clock set back, a date before the base date, and regional settings changing between calls,
// one pattern object writes what a fresh one writes.
TEST(TimestampPattern, TheKeptMinuteWritesWhatAFreshPatternWrites) {
  std::vector<Timestamp> moments;
  const auto seconds = [&](Timestamp from, int count, int step = 1) {
    for (int i = 0; i < count; ++i) moments.push_back(from + i * step / 86400.0);
  };
  seconds(at(2026, 9, 30, 12, 58, 50), 200);
  seconds(at(2026, 9, 30, 23, 59, 30), 70);
  moments.push_back(at(2026, 10, 2, 0, 0, 40));  // a day on, the same minute
  moments.push_back(at(2026, 10, 3, 0, 0, 41));
  seconds(at(2026, 10, 3, 0, 0, 50), 30, -1);  // set back
  seconds(at(1850, 6, 1, 9, 59, 58), 5);
  for (const char* pattern : {"ttttt", "hh:mm AM/PM", "mmmm dd, yyyy  ttttt", "ttttt-ttttt",
                              "t tt ttttt ttttt ttttt ttttt ttttt"}) {
    const clocks::TimestampPattern kept(pattern);
    for (std::size_t i = 0; i < moments.size(); ++i) {
      const RegionalSettings& settings = i % 7 == 3    ? twentyFour
                                         : i % 11 == 5 ? noRegional
                                                       : reference;
      EXPECT_EQ(kept.format(moments[i], settings), formatTimestamp(moments[i], pattern, settings))
          << pattern << " at " << i;
    }
  }
}

TEST(FormatTimestamp, FailsOutsideTheDateRange) {
  for (const char* pattern : {"mmmm dd, yyyy  dddd", "ttttt", "hh:mm AM/PM", ""}) {
    try {
      formatTimestamp(at(2079, 1, 1), pattern, reference);
      ADD_FAILURE() << pattern;
    } catch (const runtime::FatalError& error) {
      EXPECT_EQ(error.message(), "Illegal function call");
      EXPECT_EQ(error.where(), "formatTimestamp");
    }
  }
  EXPECT_EQ(formatTimestamp(at(2078, 12, 31, 23, 59, 59), "ttttt", reference), "11:59:59 PM");
}

}  // namespace
