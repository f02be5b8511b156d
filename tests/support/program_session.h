#pragma once
// The real program, as the end-to-end tests and the terminal bench start it under a
// pseudo-terminal and read it back: the one place that knows where the build put it, where its
// grid sits on a terminal of any size, and how its home-screen clock reads.

#include <optional>
#include <string>

#include "tests/support/pty_harness.h"

namespace testing_support {

// The path of the program just built.
std::string programPath();
// Options that start the program with no arguments, at 80x25; a test adds what it varies.
PtyOptions programOptions();

// The grid's top-left cell, counted from 1: a terminal larger than 80x25 shows it centred; one
// of 22-24 rows leaves off grid row 25, then row 1, then row 2 (the row is then 1, 0 or -1).
struct GridOrigin {
  int row = 1;
  int column = 1;
};
GridOrigin gridOrigin(int rows, int columns);
GridOrigin gridOrigin(const PtySession& session);

// A quiz question shown whole: a capital on row 8 and the three numbered states under it, "1 > "
// to "3 > " from column 45, each followed by its state. Which states depends on the moment the
// quiz began, so only the layout is known.
bool quizQuestionShown(const PtySession& session);

// The home screen's clock field as shown (grid row 4 from column 58), trailing blanks cut.
std::string shownClockField(const PtySession& session);
// The second of the half day (0-43199) a clock field shows, in the 12-hour form without suffix
// that the program uses under the harness's locale ("9:05:07", "12:00:00"); nothing when the
// field is not such a clock. Read by hand: std::regex trips -Wmaybe-uninitialized in the
// sanitizer build.
std::optional<int> clockSecondOfHalfDay(const std::string& field);

}  // namespace testing_support
