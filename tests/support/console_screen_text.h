#pragma once
// The simulated console's grid in the tests' screen form (tests/support/screen_text.h). Texts are
// the grid's own bytes, code page 437 as the program wrote them.

#include "console/screen.h"
#include "tests/support/screen_text.h"

namespace testing_support {

ShownRow shownRow(const console::Screen& screen, int row);
::testing::AssertionResult screenShows(const console::Screen& screen, const ScreenRows& expected);
// The whole screen in paste form, for a failure message of a check that is not a screen's.
std::string pasteScreen(const console::Screen& screen);
// Every cell of the screen has background 0.
::testing::AssertionResult backgroundsAllBlack(const console::Screen& screen);

}  // namespace testing_support
