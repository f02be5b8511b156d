// The cells a frame hands the page: only those that differ from what the page shows, with their
// glyphs, colours and blink, and none for a row written again as it was.

#include "editions/web/shown_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using console::Screen;
using console::web::CellChange;
using console::web::ShownGrid;

TEST(ShownGrid, FirstFrameOfABlankScreenCostsNothing) {
  Screen screen;
  ShownGrid shown;
  EXPECT_TRUE(shown.takeChanges(screen).empty());
  EXPECT_TRUE(screen.changedRows().none());
}

TEST(ShownGrid, ChangedCellsWithGlyphColoursAndBlink) {
  Screen screen;
  ShownGrid shown;
  shown.takeChanges(screen);
  screen.setCursor(3, 79);
  screen.setColors(26, 0);  // blinking light green
  screen.printText("a\x01");
  screen.setCursor(25, 1);
  screen.setColors(14, 1);
  screen.printText("\xcd");  // a double horizontal line
  const std::vector<CellChange> expected = {
      {2, 78, U'a', 10, 0, true},
      {2, 79, U'\x263A', 10, 0, true},
      {24, 0, U'\x2550', 14, 1, false},
  };
  EXPECT_EQ(shown.takeChanges(screen), expected);
  EXPECT_TRUE(screen.changedRows().none());
}

TEST(ShownGrid, RowWrittenAgainAsItWasCostsNothing) {
  Screen screen;
  ShownGrid shown;
  screen.setCursor(5, 1);
  screen.printText("Alabama");
  shown.takeChanges(screen);

  screen.setCursor(5, 1);
  screen.printText("Alaska ");
  const std::vector<CellChange> changes = shown.takeChanges(screen);
  ASSERT_EQ(changes.size(), 4u);  // "ska" over "bam", and the blank over "a"
  EXPECT_EQ(changes.front(), (CellChange{4, 3, U's', 7, 0, false}));
  EXPECT_EQ(changes.back(), (CellChange{4, 6, U' ', 7, 0, false}));

  // Cleared and drawn again identically: the page already shows it.
  screen.clearScreen();
  screen.setCursor(5, 1);
  screen.printText("Alaska");
  EXPECT_TRUE(shown.takeChanges(screen).empty());
}

TEST(ShownGrid, ColourChangeAloneIsAChange) {
  Screen screen;
  ShownGrid shown;
  screen.setCursor(1, 1);
  screen.printText("x");
  shown.takeChanges(screen);
  screen.setCursor(1, 1);
  screen.setColors(23, 0);  // the same grey, blinking
  screen.printText("x");
  const std::vector<CellChange> expected = {{0, 0, U'x', 7, 0, true}};
  EXPECT_EQ(shown.takeChanges(screen), expected);
}

// The page has no scrolling of its own: a scrolled band comes as its rows' cells, and the frame
// takes the scroll's record with its marks, so no later frame is handed it again.
TEST(ShownGrid, AScrolledBandIsItsCellsAndItsRecordIsTaken) {
  Screen screen;
  ShownGrid shown;
  shown.takeChanges(screen);
  screen.setViewport(2, 3);
  screen.setCursor(2, 1);
  screen.printLine("x");
  screen.printLine("y");
  screen.printLine("z");  // the band scrolled twice: row 2 shows z, row 3 is blank again
  ASSERT_FALSE(screen.scrolls().empty());
  const std::vector<CellChange> expected = {{1, 0, U'z', 7, 0, false}};
  EXPECT_EQ(shown.takeChanges(screen), expected);
  EXPECT_TRUE(screen.scrolls().empty());
  EXPECT_TRUE(screen.changedRows().none());
}

}  // namespace
