// The grid's placement. A short terminal's origin follows from the order its rows are left off:
// at 24 rows only row 25 is missing, so the grid starts on the terminal's first row, and each
// further row taken away is the grid's next one from the top.

#include "console/grid_placement.h"

#include <algorithm>

namespace console {

void GridPlacement::setSize(int rowCount, int columnCount) {
  rows_ = rowCount;
  columns_ = columnCount;
  originRow_ =
      rows_ >= screenRows ? (rows_ - screenRows) / 2 : std::min(0, rows_ - (screenRows - 1));
  leftOff_.reset();
  for (int row = 0; row < screenRows; ++row) {
    const int terminalRow = originRow_ + row;
    if (terminalRow < 0 || terminalRow >= rows_) leftOff_.set(static_cast<std::size_t>(row));
  }
}

// A row shows nothing where every cell is a blank on black, as every screen's edge rows are.
int GridPlacement::rowsNeeded(const Grid& grid, const std::bitset<256>& blankBytes) {
  const auto empty = [&](int row) {
    for (const Cell& cell : grid[static_cast<std::size_t>(row)]) {
      if (!blankBytes[cell.byte] || (cell.background & 7) != 0) return false;
    }
    return true;
  };
  // Left off in this order as the terminal grows shorter: row 25, row 1, row 2.
  if (!empty(screenRows - 1)) return screenRows;
  if (!empty(0)) return screenRows - 1;
  if (!empty(1)) return screenRows - 2;
  return minimumRows;
}

std::optional<int> GridPlacement::noticeRows(const Grid& grid,
                                             const std::bitset<256>& blankBytes) const {
  if (fits(grid, blankBytes)) return std::nullopt;
  return sizeFits() ? rowsNeeded(grid, blankBytes) : screenRows;
}

std::optional<ShownScroll> GridPlacement::shownScroll(const ViewportScroll& scroll) const {
  ShownScroll shown;
  shown.top = std::max(originRow_ + scroll.top - 1, 0);
  shown.bottom = std::min(originRow_ + scroll.bottom - 1, rows_ - 1);
  if (shown.top > shown.bottom) return std::nullopt;
  shown.firstRow = shown.top - originRow_;
  shown.endRow = shown.bottom - originRow_ + 1;
  shown.count = std::min(scroll.count, shown.endRow - shown.firstRow);
  return shown;
}

void GridPlacement::followScroll(Grid& shown, const ShownScroll& scroll, const Cell& fill) {
  for (int row = scroll.firstRow; row < scroll.endRow; ++row) {
    const int from = row + scroll.count;
    if (from < scroll.endRow) {
      shown[static_cast<std::size_t>(row)] = shown[static_cast<std::size_t>(from)];
    } else {
      shown[static_cast<std::size_t>(row)].fill(fill);
    }
  }
}

}  // namespace console
