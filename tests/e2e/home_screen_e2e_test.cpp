// The real program's home screen, as a terminal emulator shows it.
//
// The program runs in a fixed time zone ("ORV-5:30", five and a half hours east of UTC, so a
// program that ignored the local time would show a clock off by hours), and the test computes the
// expected date and time for that zone itself. The layout is a table of texts with their colours
// (256-colour indices: 231 bright white, 227 yellow, 207 light magenta) on the palette's black;
// every cell outside it must be a blank on black. The first drink appears six seconds after
// start, so the layout is checked well before that.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyOptions;
using testing_support::PtySession;

constexpr const char* timeZone = "ORV-5:30";
constexpr std::time_t zoneOffsetSeconds = 5 * 3600 + 30 * 60;
constexpr int halfDaySeconds = 12 * 3600;

constexpr int white = 231;
constexpr int yellow = 227;
constexpr int lightMagenta = 207;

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

// The clock field: the 12-hour form without suffix, hour without a leading zero ("h:mm:ss" or
// "hh:mm:ss", hour 1-12). Read by hand: std::regex trips -Wmaybe-uninitialized in the
// sanitizer build.
std::optional<int> clockSecondOfHalfDay(const std::string& field) {
  const auto digit = [&](std::size_t i) { return field[i] >= '0' && field[i] <= '9'; };
  const std::size_t hourLength = field.size() == 7 ? 1 : field.size() == 8 ? 2 : 0;
  if (hourLength == 0 || field[hourLength] != ':' || field[hourLength + 3] != ':') {
    return std::nullopt;
  }
  for (const std::size_t i : {std::size_t{0}, hourLength - 1, hourLength + 1, hourLength + 2,
                              hourLength + 4, hourLength + 5}) {
    if (!digit(i)) return std::nullopt;
  }
  const int hour = std::stoi(field.substr(0, hourLength));
  const int minute = std::stoi(field.substr(hourLength + 1, 2));
  const int second = std::stoi(field.substr(hourLength + 4, 2));
  if (hour < 1 || hour > 12 || (hourLength == 2 && field[0] == '0') || minute > 59 || second > 59) {
    return std::nullopt;
  }
  return (hour % 12) * 3600 + minute * 60 + second;
}

std::string clockField(const PtySession& session) {
  std::string field = session.text(4, 58, 23);
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

struct Span {
  int row;
  int column;
  std::string text;
  int foreground;
};

// One wrong property of one cell; runs of the same fault along a row are reported as one line.
struct Fault {
  int row;
  int column;
  std::string what;
};

std::vector<std::string> describeFaults(const std::vector<Fault>& faults) {
  std::vector<std::string> lines;
  for (std::size_t first = 0; first < faults.size();) {
    std::size_t last = first;
    while (last + 1 < faults.size() && faults[last + 1].row == faults[first].row &&
           faults[last + 1].what == faults[first].what &&
           faults[last + 1].column == faults[last].column + 1) {
      ++last;
    }
    std::ostringstream line;
    line << "row " << faults[first].row << " column " << faults[first].column;
    if (last > first) line << "-" << faults[last].column;
    line << ": " << faults[first].what;
    lines.push_back(line.str());
    first = last + 1;
  }
  return lines;
}

// Everything that differs from the home screen, one line per run of faults.
std::vector<std::string> homeScreenDifferences(const PtySession& session,
                                               const std::vector<std::string>& dates) {
  std::vector<Fault> faults;
  std::string date = dates.front();
  for (const auto& candidate : dates) {
    if (session.text(4, 3, static_cast<int>(candidate.size())) == candidate) date = candidate;
  }
  const std::string clock = clockField(session);
  if (!clockSecondOfHalfDay(clock)) faults.push_back({4, 58, "no clock: \"" + clock + "\""});

  const std::vector<Span> spans = {
      {3, 26, "Orvelind Capitols/States", white},
      {4, 3, date, yellow},
      {4, 58, clock, white},
      {7, 29, "(by Wendelmoor)", lightMagenta},
      {22, 3, "F2 > Scroll", white},
      {22, 30, "F4 > Quiz", white},
      {22, 60, "F9 > Quit", white},
  };
  std::vector<std::vector<const Span*>> owner(26, std::vector<const Span*>(81, nullptr));
  for (const Span& span : spans) {
    for (std::size_t i = 0; i < span.text.size(); ++i) {
      owner[span.row][span.column + static_cast<int>(i)] = &span;
    }
  }

  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const auto cell = session.cell(row, column);
      const Span* span = owner[row][column];
      const char expected = span != nullptr ? span->text[column - span->column] : ' ';
      if (cell.character != static_cast<unsigned char>(expected)) {
        faults.push_back({row, column,
                          "shows '" + session.text(row, column, 1) + "', expected '" +
                              std::string(1, expected) + "'"});
      }
      if (!cell.background.isPaletteBlack()) {
        faults.push_back(
            {row, column, "background " + cell.background.describe() + ", expected black"});
      }
      if (span != nullptr && !cell.foreground.isIndex(span->foreground)) {
        faults.push_back({row, column,
                          "foreground " + cell.foreground.describe() + ", expected index " +
                              std::to_string(span->foreground)});
      }
      if (span != nullptr && (cell.blink || cell.bold)) {
        faults.push_back({row, column, "blinks or is bold"});
      }
    }
  }
  // Grouped by kind within a row, so that runs are found across interleaved kinds.
  std::stable_sort(faults.begin(), faults.end(), [](const Fault& a, const Fault& b) {
    return a.row != b.row ? a.row < b.row : a.what.substr(0, 6) < b.what.substr(0, 6);
  });
  return describeFaults(faults);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

PtyOptions programOptions() {
  PtyOptions options;
  options.argv = {ORVELIND_BINARY};
  options.timeZone = timeZone;
  return options;
}

TEST(HomeScreenE2e, ShowsTitleDateCreditAndMenuInTheirColoursOnAnEmptyScreen) {
  const std::string dateBefore = localNow().dateLine;
  PtySession session(programOptions());
  std::vector<std::string> faults;
  const bool shown = session.waitUntil([&] {
    faults = homeScreenDifferences(session, {dateBefore, localNow().dateLine});
    return faults.empty();
  });
  EXPECT_TRUE(shown) << joined(faults) << session.screenDump();
}

TEST(HomeScreenE2e, ClockShowsTheLocalTimeAndTicks) {
  PtySession session(programOptions());
  ASSERT_TRUE(session.waitUntil([&] {
    return clockSecondOfHalfDay(clockField(session)).has_value();
  })) << session.screenDump();

  // The field is at most a frame behind the time read here.
  const std::string first = clockField(session);
  const int shown = *clockSecondOfHalfDay(first);
  const auto behind = [](int earlier, int later) {
    return ((later - earlier) % halfDaySeconds + halfDaySeconds) % halfDaySeconds;
  };
  EXPECT_LE(behind(shown, localNow().secondOfDay % halfDaySeconds), 2)
      << "clock \"" << first << "\" is not the local time of " << timeZone;

  std::string next;
  ASSERT_TRUE(session.waitUntil(
      [&] {
        next = clockField(session);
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
