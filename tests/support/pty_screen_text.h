#pragma once
// The real terminal's screen, as the emulator shows it, in the tests' screen form
// (tests/support/screen_text.h). Texts are UTF-8, as the terminal draws the glyphs. Colours are
// named back in PC numbers from the terminal colour that shows them: the 256-colour index nearest
// each PC colour, or one of the terminal's 16 (8 plus bold for the bright ones).

#include <chrono>

#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/screen_text.h"

namespace testing_support {

ShownRow shownRow(const PtySession& session, int row);
::testing::AssertionResult screenShows(const PtySession& session, const ScreenRows& expected);
// The same comparison without its message, cheap enough to ask at every pump of a measurement.
bool showsRows(const PtySession& session, const ScreenRows& expected);
// Pumps the program's output until the screen shows the rows, or the deadline passes; then the
// comparison of that moment.
::testing::AssertionResult waitForScreen(
    PtySession& session, const ScreenRows& expected,
    std::chrono::milliseconds deadline = PtySession::defaultDeadline);

// The program's grid where the terminal shows it (centred on a larger terminal): its row 1-25,
// columns 1-80 counted from the grid's origin. A row a terminal of 22-24 rows leaves off reads
// as blank.
ShownRow shownGridRow(const PtySession& session, int row);
::testing::AssertionResult gridShows(const PtySession& session, const ScreenRows& expected);

}  // namespace testing_support
