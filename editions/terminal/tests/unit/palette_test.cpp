// The PC palette on each terminal depth, as numbers: the depth a colour count makes, the
// terminal's standard colour order for the 16 and 8 colours (where blue and red, cyan and brown
// trade places), bold for brightness. How the colours look on a terminal is the emulator's test
// (editions/terminal/tests/e2e/palette_e2e_test.cpp).

#include "editions/terminal/palette.h"

#include <gtest/gtest.h>

#include "tests/support/standard_palette.h"

namespace console::tty {
namespace {

TEST(Palette, DepthFromColourCount) {
  const struct {
    int colors;
    ColorDepth depth;
  } cases[] = {
      {0, ColorDepth::none},        {2, ColorDepth::none},          {7, ColorDepth::none},
      {8, ColorDepth::eight},       {15, ColorDepth::eight},        {16, ColorDepth::sixteen},
      {88, ColorDepth::sixteen},    {255, ColorDepth::sixteen},     {256, ColorDepth::full},
      {16777215, ColorDepth::full}, {16777216, ColorDepth::direct},
  };
  for (const auto& [colors, depth] : cases) EXPECT_EQ(colorDepthOf(colors), depth) << colors;
}

TEST(Palette, SixteenAndEightColoursFollowCursesOrder) {
  const struct {
    ColorDepth depth;
    int foreground, background;
    TerminalColors expected;
  } cases[] = {
      {ColorDepth::sixteen, 1, 4, {4, 1, false}},  // blue on red
      {ColorDepth::sixteen, 3, 6, {6, 3, false}},  // cyan on brown
      {ColorDepth::sixteen, 7, 0, {7, 0, false}},
      {ColorDepth::sixteen, 9, 0, {12, 0, false}},   // light blue
      {ColorDepth::sixteen, 12, 0, {9, 0, false}},   // light red
      {ColorDepth::sixteen, 14, 0, {11, 0, false}},  // yellow
      {ColorDepth::sixteen, 8, 0, {8, 0, false}},    // grey
      {ColorDepth::eight, 1, 4, {4, 1, false}},
      {ColorDepth::eight, 9, 0, {4, 0, true}},   // light blue: blue and bold
      {ColorDepth::eight, 14, 6, {3, 3, true}},  // yellow on brown
      {ColorDepth::eight, 15, 0, {7, 0, true}},
      {ColorDepth::none, 7, 0, {-1, -1, false}},
      {ColorDepth::none, 10, 3, {-1, -1, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminalColorsOf(c.depth, c.foreground, c.background), c.expected)
        << "depth " << static_cast<int>(c.depth) << ", " << c.foreground << " on " << c.background;
  }
}

TEST(Palette, DirectColourIsTheVgaColourAsRgb) {
  const struct {
    int foreground, background;
    TerminalColors expected;
  } cases[] = {
      {15, 1, {0xFFFFFF, 0x0000AA, false}},  // the title: white on blue
      {14, 0, {0xFFFF55, 0x000000, false}},  // the date: yellow on black
      {6, 4, {0xAA5500, 0xAA0000, false}},   // brown on red
      {8, 7, {0x555555, 0xAAAAAA, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminalColorsOf(ColorDepth::direct, c.foreground, c.background), c.expected)
        << c.foreground << " on " << c.background;
  }
}

// Every PC colour against the palette worked out apart: the colour itself, its nearest of 256,
// and its base colour in the standard order (bright among the 16, bold among the 8).
TEST(Palette, EveryColourIsTheOneWorkedOutFromThePalettesDefinitions) {
  using testing_support::nearestOf256;
  using testing_support::pcColourRgb;
  using testing_support::standardOrderOf;
  for (int pc = 0; pc < 16; ++pc) {
    const int background = pc & 7;
    const bool bright = pc >= 8;
    EXPECT_EQ(terminalColorsOf(ColorDepth::direct, pc, background),
              (TerminalColors{static_cast<int>(pcColourRgb(pc)),
                              static_cast<int>(pcColourRgb(background)), false}))
        << pc;
    EXPECT_EQ(terminalColorsOf(ColorDepth::full, pc, background),
              (TerminalColors{nearestOf256(pc), nearestOf256(background), false}))
        << pc;
    EXPECT_EQ(terminalColorsOf(ColorDepth::sixteen, pc, background),
              (TerminalColors{standardOrderOf(pc & 7) + (bright ? 8 : 0),
                              standardOrderOf(background), false}))
        << pc;
    EXPECT_EQ(terminalColorsOf(ColorDepth::eight, pc, background),
              (TerminalColors{standardOrderOf(pc & 7), standardOrderOf(background), bright}))
        << pc;
  }
}

TEST(Palette, SetfOrderIsThePcsOwn) {
  const struct {
    ColorDepth depth;
    int foreground, background;
    TerminalColors expected;
  } cases[] = {
      {ColorDepth::eight, 1, 4, {1, 4, false}},    // blue on red, numbered as they are
      {ColorDepth::eight, 14, 6, {6, 6, true}},    // yellow on brown: brown and bold
      {ColorDepth::sixteen, 9, 3, {9, 3, false}},  // light blue on cyan
      {ColorDepth::sixteen, 12, 0, {12, 0, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminalColorsOf(c.depth, c.foreground, c.background, ColorOrder::pc), c.expected)
        << "depth " << static_cast<int>(c.depth) << ", " << c.foreground << " on " << c.background;
  }
}

}  // namespace
}  // namespace console::tty
