#pragma once
// The text screen: a fixed grid of 25 rows by 80 columns of coloured character cells, counted
// from 1, a print cursor, a viewport (the band of rows in which line ends scroll) and the current
// colours. Pure state: no I/O and no terminal headers.
//
// Coordinates and rules:
//  - The cursor column runs 1-81; 81 is the deferred-wrap state reached by writing column 80.
//    The wrap to the next row happens only when the next byte is written or at a line end.
//  - The viewport starts as rows 1-24; row 25 lies outside it until resetViewport.
//  - A line end on the viewport's bottom row scrolls the viewport; on row 25 outside the viewport
//    it scrolls the viewport and puts the cursor on the viewport's bottom row, keeping row 25.
//  - Every cell written, cleared or scrolled in takes the current colours.
//  - An argument out of range throws runtime::FatalError("Illegal function call").
// Each row carries a changed mark, set only when one of its cells really changes, and the columns
// those cells span, so a frame hands only changed cells to the terminal. Each scroll of the
// viewport is recorded too (its band and how many rows), so the terminal can move the rows itself
// instead of drawing them again. A frame takes both kinds of mark at once (takeChanges), which
// clears them.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// One cell as shown: a code page 437 byte, a foreground 0-15, a background 0-7 and blink.
struct Cell {
  std::uint8_t byte = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

// The whole grid, row by row, counted from 0.
using Grid = std::array<std::array<Cell, screenColumns>, screenRows>;

// The current colours as the program sets them: foreground 0-31 (16-31 blink), background 0-15.
struct ColorPair {
  int foreground = 7;
  int background = 0;
  bool operator==(const ColorPair&) const = default;
};

// The columns of one row changed since the marks were cleared, counted from 0, `first` to `last`
// both included; none where first > last.
struct ChangedColumns {
  std::uint8_t first = screenColumns;
  std::uint8_t last = 0;
};
using ChangedSpans = std::array<ChangedColumns, screenRows>;

struct Viewport {
  int top = 1;
  int bottom = 24;
  bool operator==(const Viewport&) const = default;
};

// The viewport's rows top-bottom moved up by count rows, the bottom ones blank in the colours
// of the time.
struct ViewportScroll {
  int top = 1;
  int bottom = 24;
  int count = 1;
  bool operator==(const ViewportScroll&) const = default;
};

// What one frame hands over (Screen::takeChanges): the rows changed since the last frame, the
// columns changed in each, and the scrolls the viewport made in between, in order. The rows alone
// bring a copy of the grid up to date; the scrolls only let a terminal move rows instead of
// drawing them again (a scroll marks every row whose cells it changes).
struct FrameChanges {
  std::bitset<screenRows> rows;
  ChangedSpans spans;
  std::vector<ViewportScroll> scrolls;
};

class Screen {
 public:
  Screen();

  // The ten operations of the text screen.
  void setTextMode() {}              // already an 80x25 colour text grid: changes nothing
  void setScreenWidth(int columns);  // 80 changes nothing; anything else is refused
  void clearScreen();
  void setColors(int foreground);
  void setColors(int foreground, int background);
  void setCursor(int row, int column);
  void printText(std::string_view text);
  void printLine(std::string_view text);
  void tabTo(int column);
  void setViewport(int top, int bottom);
  void resetViewport();

  // A line end alone (what printLine adds after its text).
  void lineEnd();

  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  const Viewport& viewport() const { return viewport_; }
  const ColorPair& colors() const { return colors_; }
  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  const Grid& grid() const { return cells_; }
  // The bytes of one row, 80 of them.
  std::string rowText(int row) const;

  // The frame's changes: every mark and scroll since the last call, all cleared. This is how a
  // surface takes a frame (console/surface.h); an idle frame, with nothing marked, copies nothing.
  FrameChanges takeChanges();

  // The marks as they stand, without taking them: rows (index 0 = row 1) changed since the last
  // frame and in each the columns; the scrolls, in order, one per band in a row.
  const std::bitset<screenRows>& changedRows() const { return changed_; }
  const ChangedSpans& changedColumns() const { return spans_; }
  const std::vector<ViewportScroll>& scrolls() const { return scrolls_; }
  // One kind of mark cleared alone, for a test that drives a frame writer by hand; a surface
  // never clears one without the other.
  void clearChangedRows() {
    changed_.reset();
    spans_.fill({});
  }
  void clearScrolls() { scrolls_.clear(); }

 private:
  Cell blankCell() const;
  void putCell(int row, int column, const Cell& cell);
  void writeByte(std::uint8_t byte);
  void scrollViewportUp();
  void markWholeRow(std::size_t index);

  // A row's mark is its span of changed columns; the marked rows are kept as a set too, so a
  // frame, which looks for them at every pass, finds them without reading every span.
  std::bitset<screenRows> changed_;
  ChangedSpans spans_;
  int row_ = 1;
  int column_ = 1;
  Viewport viewport_{};
  ColorPair colors_{};
  std::vector<ViewportScroll> scrolls_;
  // Last, so its first rows (the clock's among them) lie beside the members every write reads.
  Grid cells_{};
};

}  // namespace console
