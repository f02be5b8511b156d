#include "editions/windows/console_cells.h"

#include <cstddef>

#include "console/cell_diff.h"
#include "console/cp437.h"

namespace console::windows {

ConsoleCell ConsoleCells::consoleCellOf(const Cell& cell) const {
  const auto attribute = static_cast<std::uint16_t>(cell.foreground | cell.background << 4);
  if (cell.blink && hidden_) return {u' ', attribute};
  // Every glyph of code page 437 lies in the Basic Multilingual Plane: one UTF-16 unit.
  return {static_cast<char16_t>(cp437ToUnicode(cell.byte)), attribute};
}

// Columns first-last of a row as shown, in one run: one call to the console costs more than the
// few unchanged cells it may write again.
void ConsoleCells::appendRuns(int row, int first, int last, std::vector<CellRun>& runs) const {
  CellRun run{row, first, {}};
  for (int column = first; column <= last; ++column) {
    run.cells.push_back(consoleCellOf(shown_[row][column]));
  }
  runs.push_back(std::move(run));
}

std::vector<CellRun> ConsoleCells::takeChanges(Screen& screen, std::int64_t now) {
  std::vector<CellRun> runs;
  const bool hiddenNow = blinkHiddenAt(now);
  // A turn of the phase since the last frame is drawn with it, so the shown grid is one phase.
  if (hiddenNow != hidden_) runs = blinkChanges(now);
  // The console has no scrolling of its own to use: a scrolled band is its rows' changes.
  const FrameChanges changes = screen.takeChanges();
  if (changes.rows.none()) return runs;
  // Each row's cells that differ, first to last.
  ChangedSpans differing{};
  takeDifferingCells(shown_, screen.grid(), changes,
                     [this, &differing](int row, int column, const Cell& was, const Cell& cell) {
                       blinkingCells_ += (cell.blink ? 1 : 0) - (was.blink ? 1 : 0);
                       ChangedColumns& span = differing[static_cast<std::size_t>(row)];
                       if (span.first > span.last) span.first = static_cast<std::uint8_t>(column);
                       span.last = static_cast<std::uint8_t>(column);
                     });
  for (int row = 0; row < screenRows; ++row) {
    const ChangedColumns& span = differing[static_cast<std::size_t>(row)];
    if (span.first <= span.last) appendRuns(row, span.first, span.last, runs);
  }
  return runs;
}

std::vector<CellRun> ConsoleCells::blinkChanges(std::int64_t now) {
  std::vector<CellRun> runs;
  const bool hiddenNow = blinkHiddenAt(now);
  if (hiddenNow == hidden_) return runs;
  hidden_ = hiddenNow;
  if (blinkingCells_ == 0) return runs;
  for (int row = 0; row < screenRows; ++row) {
    int first = -1;
    int last = -1;
    for (int column = 0; column < screenColumns; ++column) {
      if (!shown_[row][column].blink) continue;
      if (first < 0) first = column;
      last = column;
    }
    if (first >= 0) appendRuns(row, first, last, runs);
  }
  return runs;
}

std::vector<CellRun> ConsoleCells::everything() const {
  std::vector<CellRun> runs;
  for (int row = 0; row < screenRows; ++row) appendRuns(row, 0, screenColumns - 1, runs);
  return runs;
}

}  // namespace console::windows
