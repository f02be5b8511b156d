// The grid's place in a terminal: centred where there is room, on a short terminal without its
// blank edge rows (row 25 first, then row 1, then row 2), and the notice where a row left off
// holds something; a grid scroll as the rows of it the terminal shows.

#include "console/grid_placement.h"

#include <gtest/gtest.h>

#include <bitset>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

using console::Cell;
using console::Grid;
using console::GridPlacement;
using console::ShownScroll;
using console::ViewportScroll;

// What one grid row holds in a case: a glyph, a blank on blue, or a byte that shows as a blank.
enum class Mark { glyph, blueBlank, blankByte };

struct Content {
  int row;  // 1-based, as the screen counts
  Mark mark;
};

Grid gridOf(std::initializer_list<Content> content) {
  Grid grid{};
  for (const Content& c : content) {
    Cell& cell = grid[static_cast<std::size_t>(c.row - 1)][40];
    if (c.mark == Mark::glyph) cell.byte = 'A';
    if (c.mark == Mark::blueBlank) cell.background = 1;
    if (c.mark == Mark::blankByte) cell.byte = 0;
  }
  return grid;
}

std::string leftOffRows(const GridPlacement& place) {
  std::string rows;
  for (int row = 0; row < console::screenRows; ++row) {
    if (place.shows(row)) continue;
    if (!rows.empty()) rows += ',';
    rows += std::to_string(row + 1);
  }
  return rows;
}

TEST(GridPlacement, TerminalSizeAndContentGiveThePlaceOrTheNotice) {
  const struct {
    int rows, columns;
    std::initializer_list<Content> content;
    int originRow, originColumn;
    const char* leftOff;
    std::optional<int> noticeRows;  // none: the grid fits
  } cases[] = {
      {25, 80, {}, 0, 0, "", std::nullopt},
      {30, 100, {{25, Mark::glyph}}, 2, 10, "", std::nullopt},
      // An odd spare row or column goes below or to the right.
      {31, 81, {}, 3, 0, "", std::nullopt},
      {24, 80, {{1, Mark::glyph}, {24, Mark::glyph}}, 0, 0, "25", std::nullopt},
      {24, 80, {{25, Mark::glyph}}, 0, 0, "25", 25},
      {24, 80, {{25, Mark::blueBlank}}, 0, 0, "25", 25},
      // A byte whose glyph is a space shows nothing.
      {24, 80, {{25, Mark::blankByte}}, 0, 0, "25", std::nullopt},
      {23, 90, {{2, Mark::glyph}}, -1, 5, "1,25", std::nullopt},
      {23, 80, {{1, Mark::blueBlank}}, -1, 0, "1,25", 24},
      {23, 80, {{1, Mark::glyph}, {25, Mark::glyph}}, -1, 0, "1,25", 25},
      {22, 80, {{3, Mark::glyph}, {24, Mark::glyph}}, -2, 0, "1,2,25", std::nullopt},
      {22, 80, {{2, Mark::glyph}}, -2, 0, "1,2,25", 23},
      {22, 80, {{1, Mark::glyph}}, -2, 0, "1,2,25", 24},
      // Too few rows or columns ask for the whole grid, whatever it holds.
      {21, 80, {}, -3, 0, "1,2,3,25", 25},
      {25, 79, {}, 0, 0, "", 25},
      {24, 79, {}, 0, 0, "25", 25},
  };
  std::bitset<256> blankBytes;
  blankBytes[' '] = true;
  blankBytes[0] = true;
  for (const auto& c : cases) {
    const GridPlacement place(c.rows, c.columns);
    const Grid grid = gridOf(c.content);
    const std::string size = std::to_string(c.columns) + "x" + std::to_string(c.rows);
    EXPECT_EQ(place.originRow(), c.originRow) << size;
    EXPECT_EQ(place.originColumn(), c.originColumn) << size;
    EXPECT_EQ(leftOffRows(place), c.leftOff) << size;
    EXPECT_EQ(place.noticeRows(grid, blankBytes), c.noticeRows) << size;
    EXPECT_EQ(place.fits(grid, blankBytes), !c.noticeRows.has_value()) << size;
  }
}

TEST(GridPlacement, AGridScrollIsAScrollOfTheRowsShown) {
  const struct {
    int rows;
    ViewportScroll scroll;
    std::optional<ShownScroll> shown;
  } cases[] = {
      {25, {1, 24, 1}, ShownScroll{0, 23, 0, 24, 1}},
      {30, {3, 10, 2}, ShownScroll{4, 11, 2, 10, 2}},
      {24, {2, 25, 3}, ShownScroll{1, 23, 1, 24, 3}},
      {22, {1, 24, 1}, ShownScroll{0, 21, 2, 24, 1}},
      // No more rows than the terminal shows of the band.
      {22, {3, 24, 30}, ShownScroll{0, 21, 2, 24, 22}},
      // Wholly among rows left off: nothing to scroll on the terminal.
      {22, {1, 2, 1}, std::nullopt},
      {24, {25, 25, 1}, std::nullopt},
  };
  for (const auto& c : cases) {
    const GridPlacement place(c.rows, console::screenColumns);
    EXPECT_EQ(place.shownScroll(c.scroll), c.shown) << c.rows << " rows, " << c.scroll.top << "-"
                                                    << c.scroll.bottom << " by " << c.scroll.count;
  }
}

TEST(GridPlacement, FollowingAScrollMovesTheBandAndFillsWhatComesIn) {
  Grid shown{};
  for (int row = 0; row < console::screenRows; ++row) {
    shown[static_cast<std::size_t>(row)][0].byte = static_cast<std::uint8_t>('a' + row);
  }
  const Cell fill{' ', 7, 4, false};
  GridPlacement::followScroll(shown, ShownScroll{0, 21, 2, 24, 2}, fill);
  std::string firstColumn;
  for (const auto& row : shown) firstColumn += static_cast<char>(row[0].byte);
  // Rows 1, 2 and 25 (left off) stay; rows 3-24 move up two, the last two of the band are filled.
  EXPECT_EQ(firstColumn, "abefghijklmnopqrstuvwx  y");
  EXPECT_EQ(shown[22][5], fill);
  EXPECT_EQ(shown[21][5], Cell{});
}

}  // namespace
