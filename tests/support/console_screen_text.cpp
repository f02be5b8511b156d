/*
 * Reads the simulated grid cell by cell into the row form that the shared screen checks take, so
 * comparing and pasting see the same rows.
 */
#include "tests/support/console_screen_text.h"

namespace testing_support {

ShownRow shownRow(const console::Screen& screen, int row) {
  ShownRow shown{row, screen.rowText(row), {}};
  for (int column = 1; column <= console::screenColumns; ++column) {
    const console::Cell& cell = screen.cell(row, column);
    // One mark per column keeps the marks aligned with the text; a blank's colour and blink leave
    // no trace.
    shown.marks += cell.byte == ' ' ? ' ' : colourMark(cell.foreground, cell.blink);
  }
  return trimmed(shown);
}

::testing::AssertionResult screenShows(const console::Screen& screen, const ScreenRows& expected) {
  return rowsMatch([&](int row) { return shownRow(screen, row); }, console::screenRows, expected);
}

std::string pasteScreen(const console::Screen& screen) {
  return pasteScreen([&](int row) { return shownRow(screen, row); }, console::screenRows);
}

::testing::AssertionResult backgroundsAllBlack(const console::Screen& screen) {
  // The marks carry no background, so this looks at the cells themselves, blanks included, and
  // stops at the first one that is not 0.
  for (int row = 1; row <= console::screenRows; ++row) {
    for (int column = 1; column <= console::screenColumns; ++column) {
      if (screen.cell(row, column).background != 0) {
        return ::testing::AssertionFailure()
               << "background " << int{screen.cell(row, column).background} << " at row " << row
               << ", column " << column;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
