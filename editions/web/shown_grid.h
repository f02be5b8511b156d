#pragma once
// What the page must redraw: the cells of the grid that differ from what the page shows. Pure:
// the wing keeps a copy of the shown grid; a frame compares only the rows the screen marks as
// changed, hands over the cells that really differ (an unchanged cell of a rewritten row costs
// nothing) and clears the marks.
//
// The page starts with every cell blank in the default colours (light grey on black), which is
// what the shown grid starts as.

#include <array>
#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace console::web {

// One cell to redraw: its place (row 0-24, column 0-79), its glyph as a Unicode code point, its
// colours (foreground 0-15, background 0-7) and whether it blinks.
struct CellChange {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  char32_t glyph = U' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;
  bool operator==(const CellChange&) const = default;
};

class ShownGrid {
 public:
  // The cells of the screen's changed rows that differ from the shown grid, row by row, left to
  // right; the shown grid takes them and the screen's marks are cleared.
  std::vector<CellChange> takeChanges(Screen& screen);

 private:
  std::array<std::array<Cell, screenColumns>, screenRows> cells_{};
};

}  // namespace console::web
