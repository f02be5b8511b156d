// The runs of cells a frame hands the Windows console: only the columns that differ from what it
// shows, in the console's attribute form, and the blink the console lacks shown by blanking the
// blinking cells' glyphs in the hidden half of each period.

#include "editions/windows/console_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace {

using console::Screen;
using console::windows::blinkPhaseMicroseconds;
using console::windows::CellRun;
using console::windows::ConsoleCell;
using console::windows::ConsoleCells;

constexpr std::int64_t shown = 0;                        // the glyphs' half of the period
constexpr std::int64_t hidden = blinkPhaseMicroseconds;  // the blank half

class ConsoleCellsTest : public ::testing::Test {
 protected:
  // Text at a place of the screen in a foreground colour on black (26: blinking light green).
  void write(int row, int column, int foreground, const char* text) {
    screen.setCursor(row, column);
    screen.setColors(foreground, 0);
    screen.printText(text);
  }

  Screen screen;
  ConsoleCells cells;
};

TEST_F(ConsoleCellsTest, FirstFrameOfABlankScreenCostsNothing) {
  EXPECT_TRUE(cells.takeChanges(screen, shown).empty());
  EXPECT_FALSE(cells.hasBlinkingCells());
}

TEST_F(ConsoleCellsTest, ChangedColumnsAsRunsWithTheirAttributes) {
  screen.setCursor(3, 79);
  screen.setColors(15, 1);
  screen.printText("a\x01");
  screen.setCursor(25, 1);
  screen.setColors(13, 0);
  screen.printText("\xcd");  // a double horizontal line
  const std::vector<CellRun> expected = {
      {2, 78, {{u'a', 0x1F}, {u'\x263A', 0x1F}}},
      {24, 0, {{u'\x2550', 0x0D}}},
  };
  EXPECT_EQ(cells.takeChanges(screen, shown), expected);
  EXPECT_TRUE(screen.changedRows().none());
  // The same text again changes nothing the console shows.
  screen.setCursor(3, 79);
  screen.setColors(15, 1);
  screen.printText("a\x01");
  EXPECT_TRUE(cells.takeChanges(screen, shown).empty());
}

TEST_F(ConsoleCellsTest, AScrolledBandIsWrittenAsItsRowsAndItsRecordCleared) {
  screen.setViewport(2, 3);
  screen.setCursor(2, 1);
  screen.printLine("x");
  screen.printLine("y");
  screen.printLine("z");  // the band scrolled twice: row 2 shows z, row 3 is blank again
  ASSERT_FALSE(screen.scrolls().empty());
  const std::vector<CellRun> expected = {{1, 0, {{u'z', 0x07}}}};
  EXPECT_EQ(cells.takeChanges(screen, shown), expected);
  EXPECT_TRUE(screen.scrolls().empty());
}

TEST_F(ConsoleCellsTest, BlinkingCellsTurnBlankInTheHiddenHalf) {
  write(9, 45, 26, "1 >");
  write(9, 48, 15, "x");
  const std::vector<CellRun> glyphs = {
      {8, 44, {{u'1', 0x0A}, {u' ', 0x0A}, {u'>', 0x0A}, {u'x', 0x0F}}}};
  EXPECT_EQ(cells.takeChanges(screen, shown), glyphs);
  EXPECT_TRUE(cells.hasBlinkingCells());
  EXPECT_TRUE(cells.blinkChanges(shown + 1000).empty());  // the same half: nothing to write

  const std::vector<CellRun> blanks = {{8, 44, {{u' ', 0x0A}, {u' ', 0x0A}, {u' ', 0x0A}}}};
  EXPECT_EQ(cells.blinkChanges(hidden), blanks);
  EXPECT_TRUE(cells.blinkChanges(hidden + 1000).empty());
  const std::vector<CellRun> back = {{8, 44, {{u'1', 0x0A}, {u' ', 0x0A}, {u'>', 0x0A}}}};
  EXPECT_EQ(cells.blinkChanges(2 * hidden), back);

  // Written over in steady colours, nothing blinks any more and a turn writes nothing.
  write(9, 45, 15, "abc");
  cells.takeChanges(screen, 2 * hidden);
  EXPECT_FALSE(cells.hasBlinkingCells());
  EXPECT_TRUE(cells.blinkChanges(3 * hidden).empty());
}

TEST_F(ConsoleCellsTest, AFrameAfterATurnDrawsTheTurnAndItsChangesInOnePhase) {
  write(1, 1, 26, "ab");
  cells.takeChanges(screen, shown);
  write(2, 1, 26, "c");
  // The turn came while no wait was watching: the frame writes it before the new cell, blank too.
  const std::vector<CellRun> expected = {{0, 0, {{u' ', 0x0A}, {u' ', 0x0A}}},
                                         {1, 0, {{u' ', 0x0A}}}};
  EXPECT_EQ(cells.takeChanges(screen, hidden), expected);
}

TEST(ConsoleCells, BlinkPhaseTurnsOnItsPeriod) {
  EXPECT_FALSE(console::windows::blinkHiddenAt(0));
  EXPECT_FALSE(console::windows::blinkHiddenAt(blinkPhaseMicroseconds - 1));
  EXPECT_TRUE(console::windows::blinkHiddenAt(blinkPhaseMicroseconds));
  EXPECT_FALSE(console::windows::blinkHiddenAt(2 * blinkPhaseMicroseconds));
  EXPECT_EQ(console::windows::nextBlinkTurn(0), blinkPhaseMicroseconds);
  EXPECT_EQ(console::windows::nextBlinkTurn(blinkPhaseMicroseconds - 1), blinkPhaseMicroseconds);
  EXPECT_EQ(console::windows::nextBlinkTurn(blinkPhaseMicroseconds), 2 * blinkPhaseMicroseconds);
}

TEST_F(ConsoleCellsTest, EverythingIsTheWholeGridAsShown) {
  write(25, 80, 14, "z");
  cells.takeChanges(screen, shown);
  const std::vector<CellRun> all = cells.everything();
  ASSERT_EQ(all.size(), 25U);
  for (const CellRun& run : all) EXPECT_EQ(run.cells.size(), 80U);
  EXPECT_EQ(all[24].cells[79], (ConsoleCell{u'z', 0x0E}));
  EXPECT_EQ(all[0].cells[0], (ConsoleCell{u' ', 0x07}));
}

}  // namespace
