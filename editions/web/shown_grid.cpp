/*
 * Turns the spans a screen marks as changed into a list of differing cells, with code page 437
 * bytes already converted to Unicode.
 */
#include "editions/web/shown_grid.h"

#include "console/cell_diff.h"
#include "console/cp437.h"

namespace console::web {

std::vector<CellChange> ShownGrid::takeChanges(Screen& screen) {
  std::vector<CellChange> changes;
  takeDifferingCells(
      cells_, screen.grid(), screen.takeChanges(),
      [&changes](int row, int column, const Cell&, const Cell& cell) {
        // Rows end at 24 and columns at 79, so narrowing to a byte loses nothing.
        changes.push_back({static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column),
                           cp437ToUnicode(cell.byte), cell.foreground, cell.background,
                           cell.blink});
      });
  return changes;
}

}  // namespace console::web
