/*
 * Starts the built program with default options and reads its screen back through PtySession,
 * turning grid places into terminal places for the clock field.
 */
#include "tests/support/program_session.h"

namespace testing_support {

std::string programPath() {
  return ORVELIND_BINARY;
}

PtyOptions programOptions() {
  PtyOptions options;
  options.argv = {programPath()};
  return options;
}

GridOrigin gridOrigin(int rows, int columns) {
  // Fewer rows than the grid's leave off its row 25, then row 1, then row 2.
  const int row = rows >= 25 ? (rows - 25) / 2 + 1 : rows == 24 ? 1 : rows - 23;
  // A 43x132 terminal gives row 10, column 27; an odd spare row or column falls below or to the
  // right.
  return {row, (columns - 80) / 2 + 1};
}

GridOrigin gridOrigin(const PtySession& session) {
  return gridOrigin(session.rows(), session.columns());
}

bool quizQuestionShown(const PtySession& session) {
  for (int row = 9; row <= 11; ++row) {
    if (session.text(row, 45, 4) != std::to_string(row - 8) + " > ") return false;
    if (session.text(row, 49, 1) == " ") return false;
  }
  // An empty row reads as a full width of blanks, not as an empty string.
  return session.rowText(8) != std::string(static_cast<std::size_t>(session.columns()), ' ');
}

std::string shownClockField(const PtySession& session) {
  const GridOrigin origin = gridOrigin(session);
  std::string field = session.text(origin.row + 3, origin.column + 57, 23);
  // On an all-blank field the search gives npos, and npos + 1 is 0, so everything is erased.
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

std::optional<int> clockSecondOfHalfDay(const std::string& field) {
  const auto digit = [&](std::size_t i) { return field[i] >= '0' && field[i] <= '9'; };
  const std::size_t hourLength = field.size() == 7 ? 1 : field.size() == 8 ? 2 : 0;
  // The length fixes where the colons stand; other lengths, empty included, leave before any
  // character is read.
  if (hourLength == 0 || field[hourLength] != ':' || field[hourLength + 3] != ':') {
    return std::nullopt;
  }
  for (const std::size_t i : {std::size_t{0}, hourLength - 1, hourLength + 1, hourLength + 2,
                              hourLength + 4, hourLength + 5}) {
    // With digits assured, std::stoi below cannot throw.
    if (!digit(i)) return std::nullopt;
  }
  const int hour = std::stoi(field.substr(0, hourLength));
  const int minute = std::stoi(field.substr(hourLength + 1, 2));
  const int second = std::stoi(field.substr(hourLength + 4, 2));
  if (hour < 1 || hour > 12 || (hourLength == 2 && field[0] == '0') || minute > 59 || second > 59) {
    return std::nullopt;
  }
  // Hour 12 counts as 0: "12:00:00" gives 0, "9:05:07" gives 32707, and 43199 is followed by 0.
  return (hour % 12) * 3600 + minute * 60 + second;
}

}  // namespace testing_support
