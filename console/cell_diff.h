#pragma once
// A wing's copy of the grid as its surface shows it, brought up to date by one frame's changes
// (Screen::takeChanges). Outside the changed spans the copy and the screen agree, so only the
// spans are compared; a cell written again as it was costs nothing. Pure: no I/O.

#include <bitset>
#include <cstddef>

#include "console/screen.h"

namespace console {

// Each cell of the frame's spans that differs from `shown`, row by row and left to right, is
// handed to differs(row, column, shownCell, nextCell) (rows and columns from 0), then `shown`
// takes it.
template <typename Differs>
void takeDifferingCells(Grid& shown, const Grid& next, const FrameChanges& changes,
                        Differs&& differs) {
  for (int row = 0; row < screenRows; ++row) {
    const ChangedColumns& span = changes.spans[static_cast<std::size_t>(row)];
    for (int column = span.first; column <= span.last; ++column) {
      const Cell& cell = next[row][column];
      Cell& was = shown[row][column];
      if (cell == was) continue;
      differs(row, column, static_cast<const Cell&>(was), cell);
      was = cell;
    }
  }
}

// `shown` takes the changed rows of `next` whole, without comparing: the copy of a surface that
// draws them some other way, or not yet.
inline void followChangedRows(Grid& shown, const Grid& next, const std::bitset<screenRows>& rows) {
  for (std::size_t row = 0; row < screenRows; ++row) {
    if (rows[row]) shown[row] = next[row];
  }
}

}  // namespace console
