// The screen's record of its scrolls, which the terminal replays instead of drawing the rows
// again: each line end that scrolls the viewport adds a row to the band's scroll, a new band starts
// a new scroll, and nothing else (writes that wrap inside the viewport, clears, a line end above
// the bottom) is ever recorded as one.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/screen.h"

namespace {

using console::Screen;
using console::ViewportScroll;

struct Case {
  const char* what;
  std::function<void(Screen&)> steps;
  std::vector<ViewportScroll> scrolls;
};

TEST(ScreenScrollRecord, EachScrollOfTheViewportIsRecordedWithItsBandAndRows) {
  const Case cases[] = {
      {"no line end at the bottom: no scroll",
       [](Screen& s) {
         s.setViewport(8, 19);
         for (int i = 0; i < 11; ++i) s.printLine("record");
         s.printText(std::string(79, 'x'));
         s.clearScreen();
       },
       {}},
      {"a line end on the viewport's bottom row",
       [](Screen& s) {
         s.setViewport(8, 19);
         for (int i = 0; i < 12; ++i) s.printLine("record");
       },
       {{8, 19, 1}}},
      {"three more in the same band are one scroll of three rows",
       [](Screen& s) {
         s.setViewport(8, 19);
         for (int i = 0; i < 15; ++i) s.printLine("record");
       },
       {{8, 19, 4}}},
      {"a text that wraps past the bottom row scrolls too",
       [](Screen& s) {
         s.setViewport(20, 21);
         s.setCursor(21, 1);
         s.printText(std::string(81, 'w'));
       },
       {{20, 21, 1}}},
      {"a line end on row 25 below the viewport scrolls the viewport",
       [](Screen& s) {
         s.setCursor(25, 1);
         s.lineEnd();
       },
       {{1, 24, 1}}},
      {"another band is another scroll, in order",
       [](Screen& s) {
         s.setViewport(5, 6);
         s.setCursor(6, 1);
         s.lineEnd();
         s.resetViewport();
         s.setCursor(25, 1);
         s.lineEnd();
         s.lineEnd();
       },
       {{5, 6, 1}, {1, 25, 2}}},
      {"more scrolls than the band has rows count as the band's height",
       [](Screen& s) {
         s.setViewport(10, 12);
         s.setCursor(12, 1);
         for (int i = 0; i < 9; ++i) s.lineEnd();
       },
       {{10, 12, 3}}},
  };
  for (const Case& c : cases) {
    Screen screen;
    c.steps(screen);
    EXPECT_EQ(screen.scrolls(), c.scrolls) << c.what;
  }
}

TEST(ScreenScrollRecord, ClearingTheRecordLeavesTheGridAndTheChangedRows) {
  Screen screen;
  screen.setViewport(3, 4);
  screen.setCursor(4, 1);
  screen.printLine("a");
  ASSERT_EQ(screen.scrolls().size(), 1U);
  const auto grid = screen.grid();
  const auto changed = screen.changedRows();
  screen.clearScrolls();
  EXPECT_TRUE(screen.scrolls().empty());
  EXPECT_EQ(screen.grid(), grid);
  EXPECT_EQ(screen.changedRows(), changed);
}

// A frame takes the marks and the record together and leaves none of either, so no scroll is
// replayed by a later frame; an idle frame takes nothing.
TEST(ScreenScrollRecord, AFrameTakesTheChangedRowsSpansAndScrollsAndClearsThemAll) {
  Screen screen;
  screen.takeChanges();
  screen.setViewport(3, 4);
  screen.setCursor(4, 1);
  screen.printLine("a");
  screen.resetViewport();
  screen.setCursor(10, 5);
  screen.printText("bc");
  const auto grid = screen.grid();
  const console::FrameChanges frame = screen.takeChanges();
  // Each marked row with its span, counted from 1: row 3 took row 4's "a", which row 4 lost.
  std::string marked;
  for (std::size_t row = 0; row < console::screenRows; ++row) {
    if (!frame.rows[row]) continue;
    marked += std::to_string(row + 1) + ":" + std::to_string(frame.spans[row].first + 1) + "-" +
              std::to_string(frame.spans[row].last + 1) + " ";
  }
  EXPECT_EQ(marked, "3:1-80 4:1-1 10:5-6 ");
  EXPECT_EQ(frame.scrolls, (std::vector<ViewportScroll>{{3, 4, 1}}));
  EXPECT_EQ(screen.grid(), grid);

  const console::FrameChanges idle = screen.takeChanges();
  EXPECT_TRUE(idle.rows.none());
  EXPECT_TRUE(idle.scrolls.empty());
  EXPECT_TRUE(screen.changedRows().none());
  EXPECT_TRUE(screen.scrolls().empty());
  for (const console::ChangedColumns& span : idle.spans) EXPECT_GT(span.first, span.last);
}

}  // namespace
