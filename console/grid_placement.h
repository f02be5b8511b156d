#pragma once
// Where the grid sits in a terminal of a given size, and which of its rows that terminal shows:
// one rule for every edition whose surface is counted in character cells (a Unix terminal, a
// Windows console window).
//
// Rules:
//  - Rows and columns are the terminal's, counted from 0; grid rows are counted from 0 too.
//  - The grid is centred in a terminal at least as large as it, each way on its own (an odd spare
//    row or column goes below or to the right).
//  - A terminal of fewer rows than the grid's, down to minimumRows, shows it without the rows
//    every screen leaves blank, by its height alone: row 25 first, then row 1, then row 2. So
//    grid row 0 stands on terminal row 0 at 24 rows, then -1 and -2 as rows 1 and 2 are left off.
//  - The grid fits where the terminal has minimumRows and 80 columns at least and every row it
//    leaves off shows nothing: each cell a blank on black. Otherwise the notice asks for the rows
//    that would show everything the grid holds (the whole grid where even minimumRows or 80
//    columns are missing).
//  - A scroll of grid rows is, on the terminal, a scroll of the part of them it shows, by at most
//    that many rows; a scroll wholly among rows left off is nothing to the terminal.
// Pure: the answers depend only on the size, the grid and which bytes show as a blank; no I/O.

#include <bitset>
#include <optional>

#include "console/screen.h"

namespace console {

// The part of a grid scroll a terminal shows: terminal rows top to bottom (inclusive), which hold
// grid rows firstRow up to endRow (exclusive), move up by count.
struct ShownScroll {
  int top = 0;
  int bottom = 0;
  int firstRow = 0;
  int endRow = 0;
  int count = 0;
  bool operator==(const ShownScroll&) const = default;
};

class GridPlacement {
 public:
  // The fewest rows the grid is shown on, without its edge rows 25, 1 and 2.
  static constexpr int minimumRows = screenRows - 3;

  GridPlacement() = default;
  GridPlacement(int rowCount, int columnCount) { setSize(rowCount, columnCount); }
  void setSize(int rowCount, int columnCount);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // The terminal row and column of the grid's first cell (the row negative where rows 1 and 2
  // are left off).
  int originRow() const { return originRow_; }
  int originColumn() const { return (columns_ - screenColumns) / 2; }
  bool shows(int gridRow) const { return !leftOff_[static_cast<std::size_t>(gridRow)]; }
  const std::bitset<screenRows>& leftOff() const { return leftOff_; }

  // The terminal has the fewest rows and the columns the grid needs, whatever it holds.
  bool sizeFits() const { return rows_ >= minimumRows && columns_ >= screenColumns; }
  // The fewest rows that show everything `grid` holds (minimumRows to 25), given the bytes that
  // show as a blank.
  static int rowsNeeded(const Grid& grid, const std::bitset<256>& blankBytes);
  // The grid can be shown as it is.
  bool fits(const Grid& grid, const std::bitset<256>& blankBytes) const {
    return sizeFits() && (rows_ >= screenRows || rows_ >= rowsNeeded(grid, blankBytes));
  }
  // The rows the notice asks for where `grid` does not fit; none where it fits.
  std::optional<int> noticeRows(const Grid& grid, const std::bitset<256>& blankBytes) const;

  // What the terminal shows of a scroll of the grid; none where it shows none of its rows.
  std::optional<ShownScroll> shownScroll(const ViewportScroll& scroll) const;
  // `shown` as the terminal shows it after that scroll: the band's rows moved up, the rows that
  // come in (from below the band or from a row left off) `fill`.
  static void followScroll(Grid& shown, const ShownScroll& scroll, const Cell& fill);

 private:
  int rows_ = screenRows;
  int columns_ = screenColumns;
  int originRow_ = 0;
  std::bitset<screenRows> leftOff_;
};

}  // namespace console
