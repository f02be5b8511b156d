#include "tests/support/pty_screen_text.h"

#include <algorithm>

#include "tests/support/standard_palette.h"

namespace testing_support {

namespace {

int pcColourOf(const EmulatedCell& cell) {
  if (cell.foreground.kind != CellColor::Kind::Indexed) return -1;
  const int index = cell.foreground.index;
  for (int pc = 0; pc < 16; ++pc) {
    if (nearestOf256(pc) == index) return pc;
  }
  // A terminal's base colours (black red green yellow blue magenta cyan white), then the same
  // eight bright.
  if (index >= 0 && index < 8) return standardOrderOf(index) + (cell.bold ? 8 : 0);
  if (index >= 8 && index < 16) return standardOrderOf(index - 8) + 8;
  return -1;
}

// The cells of a terminal row from a column on, as the row `label`: each cell read once for its
// character and its mark.
ShownRow shownCells(const PtySession& session, int label, int row, int column, int count) {
  ShownRow shown{label, {}, {}};
  for (int at = column; at < column + count && at <= session.columns(); ++at) {
    const EmulatedCell cell = session.cell(row, at);
    shown.text += utf8(cell.character);
    shown.marks += cell.character == U' ' ? ' ' : colourMark(pcColourOf(cell), cell.blink);
  }
  return trimmed(shown);
}

}  // namespace

ShownRow shownRow(const PtySession& session, int row) {
  return shownCells(session, row, row, 1, session.columns());
}

ShownRow shownGridRow(const PtySession& session, int row) {
  const GridOrigin origin = gridOrigin(session);
  const int terminalRow = origin.row + row - 1;
  // A row the terminal leaves off shows nothing.
  if (terminalRow < 1 || terminalRow > session.rows()) return ShownRow{row, "", ""};
  return shownCells(session, row, terminalRow, origin.column, 80);
}

::testing::AssertionResult gridShows(const PtySession& session, const ScreenRows& expected) {
  if (session.rows() < 22 || session.columns() < 80) {
    return ::testing::AssertionFailure()
           << "no grid on a terminal of " << session.columns() << "x" << session.rows();
  }
  return rowsMatch([&](int row) { return shownGridRow(session, row); }, 25, expected);
}

::testing::AssertionResult screenShows(const PtySession& session, const ScreenRows& expected) {
  return rowsMatch([&](int row) { return shownRow(session, row); }, session.rows(), expected);
}

bool showsRows(const PtySession& session, const ScreenRows& expected) {
  return std::all_of(expected.begin(), expected.end(),
                     [&](const ShownRow& row) { return rowIs(shownRow(session, row.row), row); });
}

::testing::AssertionResult waitForScreen(PtySession& session, const ScreenRows& expected,
                                         std::chrono::milliseconds deadline) {
  session.waitUntil([&] { return static_cast<bool>(screenShows(session, expected)); }, deadline);
  return screenShows(session, expected);
}

}  // namespace testing_support
