#include "editions/web/shown_grid.h"

#include <cstddef>

#include "console/cp437.h"

namespace console::web {

std::vector<CellChange> ShownGrid::takeChanges(Screen& screen) {
  std::vector<CellChange> changes;
  for (int row = 0; row < screenRows; ++row) {
    const ChangedColumns& span = screen.changedColumns()[static_cast<std::size_t>(row)];
    for (int column = span.first; column <= span.last; ++column) {
      const Cell& cell = screen.cell(row + 1, column + 1);
      Cell& shown = cells_[row][column];
      if (cell == shown) continue;
      shown = cell;
      changes.push_back({static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column),
                         cp437ToUnicode(cell.byte), cell.foreground, cell.background, cell.blink});
    }
  }
  screen.clearChangedRows();
  return changes;
}

}  // namespace console::web
