// The small terminal's notice: the longest wording that fits, never cut inside a word, asking
// for the size that would show the grid.

#include "console/size_notice.h"

#include <gtest/gtest.h>

namespace {

TEST(SizeNotice, TheLongestWordingThatFitsInWholeWords) {
  const struct {
    int columns, rows;
    const char* notice;
    int neededRows = 25;
  } cases[] = {
      {79, 25, "Please enlarge the terminal to at least 80x25 (it is now 79x25)."},
      {64, 24, "Please enlarge the terminal to at least 80x25 (it is now 64x24)."},
      {63, 24, "Please enlarge to 80x25 (now 63x24)."},
      {40, 10, "Please enlarge to 80x25 (now 40x10)."},
      {35, 3, "Please enlarge to 80x25 (now 35x3)."},
      {34, 3, "Please enlarge to 80x25."},
      {24, 3, "Please enlarge to 80x25."},
      {23, 3, "Enlarge to 80x25."},
      {16, 3, "80x25"},
      {5, 1, "80x25"},
      {4, 1, ""},
      {0, 0, ""},
      // Fewer rows than the grid's show it where its edge rows are blank; one that is not asks
      // for the rows that would show it.
      {80, 22, "Please enlarge the terminal to at least 80x23 (it is now 80x22).", 23},
      {80, 23, "Please enlarge the terminal to at least 80x24 (it is now 80x23).", 24},
      {80, 24, "Please enlarge the terminal to at least 80x25 (it is now 80x24).", 25},
  };
  for (const auto& c : cases) {
    const std::string notice = console::sizeNotice(c.columns, c.rows, c.neededRows);
    EXPECT_EQ(notice, c.notice) << c.columns << "x" << c.rows;
    EXPECT_LE(notice.size(), static_cast<std::size_t>(c.columns));
  }
}

}  // namespace
