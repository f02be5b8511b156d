#pragma once
// What the page must redraw: the cells of the grid that differ from what the page shows. Pure:
// the wing keeps a copy of the shown grid; a frame takes the screen's changes, compares only the
// spans they mark (console/cell_diff.h) and hands over the cells that really differ (an unchanged
// cell of a rewritten row costs nothing). The page has no scrolling of its own: a scrolled band
// is its rows' changes.
//
// The page starts with every cell blank in the default colours (light grey on black), which is
// what the shown grid starts as.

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
  // The cells of the screen's frame (Screen::takeChanges) that differ from the shown grid, row by
  // row, left to right; the shown grid takes them.
  std::vector<CellChange> takeChanges(Screen& screen);

 private:
  Grid cells_{};
};

}  // namespace console::web
