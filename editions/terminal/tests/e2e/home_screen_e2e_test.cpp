// The real program's home screen, as a terminal emulator shows it.
//
// The program runs in a fixed time zone ("ORV-5:30", five and a half hours east of UTC, so a
// program that ignored the local time would show a clock off by hours), and the test computes the
// expected date and time for that zone itself. The layout is written in the tests' screen form
// (text rows and colour marks in PC numbers: f bright white, e yellow, d light magenta), and every
// cell must be on the palette's black, none blinking or bold. The first drink appears six seconds
// after start, so the layout is checked well before that.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/expected_rows.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"

namespace {

using namespace std::chrono_literals;
using testing_support::clockSecondOfHalfDay;
using testing_support::homeScreenRows;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::shownClockField;

constexpr const char* timeZone = "ORV-5:30";
constexpr std::time_t zoneOffsetSeconds = 5 * 3600 + 30 * 60;
constexpr int halfDaySeconds = 12 * 3600;

struct LocalTime {
  std::string dateLine;  // "mmmm dd, yyyy  dddd"
  int secondOfDay = 0;
};

LocalTime localNow() {
  static const char* const months[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
  static const char* const weekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
  // The fine clock: time() may lag the clock the program reads by a few milliseconds.
  const std::time_t shifted =
      std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + zoneOffsetSeconds;
  std::tm parts{};
  gmtime_r(&shifted, &parts);
  std::ostringstream date;
  date << months[parts.tm_mon] << ' ' << (parts.tm_mday < 10 ? "0" : "") << parts.tm_mday << ", "
       << parts.tm_year + 1900 << "  " << weekdays[parts.tm_wday];
  return {date.str(), parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec};
}

// Every cell on the palette's black, none blinking or bold: the first wrong one, or nothing.
std::string firstCellNotPlain(const PtySession& session) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const auto cell = session.cell(row, column);
      if (!cell.background.isPaletteBlack() || cell.blink || cell.bold) {
        return "row " + std::to_string(row) + " column " + std::to_string(column) +
               ": background " + cell.background.describe() + (cell.blink ? ", blinks" : "") +
               (cell.bold ? ", bold" : "");
      }
    }
  }
  return {};
}

PtyOptions optionsInTheZone() {
  PtyOptions options = testing_support::programOptions();
  options.timeZone = timeZone;
  return options;
}

TEST(HomeScreenE2e, ShowsTitleDateCreditAndMenuInTheirColoursOnAnEmptyScreen) {
  const std::string dateBefore = localNow().dateLine;
  PtySession session(optionsInTheZone());
  // The date of the moment the program drew it: the day may change while the test starts.
  const auto dateShown = [&] {
    const std::string after = localNow().dateLine;
    return testing_support::shownRow(session, 4).text.starts_with(testing_support::at(3, after))
               ? after
               : dateBefore;
  };
  const bool shown = session.waitUntil([&] {
    const std::string clock = shownClockField(session);
    return clockSecondOfHalfDay(clock) &&
           testing_support::screenShows(session, homeScreenRows(dateShown(), clock)) &&
           firstCellNotPlain(session).empty();
  });
  const std::string clock = shownClockField(session);
  EXPECT_TRUE(shown) << (clockSecondOfHalfDay(clock) ? "" : "no clock: \"" + clock + "\"\n");
  EXPECT_TRUE(testing_support::screenShows(session, homeScreenRows(dateShown(), clock)));
  EXPECT_EQ(firstCellNotPlain(session), "");
}

TEST(HomeScreenE2e, ClockShowsTheLocalTimeAndTicks) {
  PtySession session(optionsInTheZone());
  ASSERT_TRUE(session.waitUntil([&] {
    return clockSecondOfHalfDay(shownClockField(session)).has_value();
  })) << session.screenDump();

  // The field is at most a frame behind the time read here.
  const std::string first = shownClockField(session);
  const int shown = *clockSecondOfHalfDay(first);
  const auto behind = [](int earlier, int later) {
    return ((later - earlier) % halfDaySeconds + halfDaySeconds) % halfDaySeconds;
  };
  EXPECT_LE(behind(shown, localNow().secondOfDay % halfDaySeconds), 2)
      << "clock \"" << first << "\" is not the local time of " << timeZone;

  std::string next;
  ASSERT_TRUE(session.waitUntil(
      [&] {
        next = shownClockField(session);
        return next != first;
      },
      2500ms))
      << "clock stayed at \"" << first << "\"\n"
      << session.screenDump();
  ASSERT_TRUE(clockSecondOfHalfDay(next).has_value()) << "\"" << next << "\"";
  const int step = behind(shown, *clockSecondOfHalfDay(next));
  EXPECT_GE(step, 1) << first << " -> " << next;
  EXPECT_LE(step, 2) << first << " -> " << next;
}

}  // namespace
