// The palette's names against the tests' colour marks: a cell written in each named colour, steady
// and blinking, reads back with the mark that names it.

#include "console/colors.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/screen.h"
#include "tests/support/screen_text.h"

namespace {

namespace color = console::color;

TEST(Colors, EachNameWritesTheColourItsMarkNames) {
  struct Case {
    int foreground;
    char mark;
  };
  const std::vector<Case> cases = {
      {color::black, '0'},
      {color::blue, '1'},
      {color::green, '2'},
      {color::cyan, '3'},
      {color::red, '4'},
      {color::magenta, '5'},
      {color::brown, '6'},
      {color::white, '7'},
      {color::grey, '8'},
      {color::lightBlue, '9'},
      {color::lightGreen, 'a'},
      {color::lightCyan, 'b'},
      {color::lightRed, 'c'},
      {color::lightMagenta, 'd'},
      {color::yellow, 'e'},
      {color::brightWhite, 'f'},
      {color::blinking(color::black), '!'},
      {color::blinking(color::lightBlue), ')'},
      {color::blinking(color::lightGreen), 'A'},
      {color::blinking(color::brightWhite), 'F'},
  };
  for (const Case& c : cases) {
    console::Screen screen;
    screen.setColors(c.foreground, color::black);
    screen.printText("x");
    const console::Cell& cell = screen.cell(1, 1);
    EXPECT_EQ(testing_support::colourMark(cell.foreground, cell.blink), c.mark)
        << "foreground " << c.foreground;
  }
  EXPECT_EQ(color::blinking(color::lightGreen), 26);
}

}  // namespace
