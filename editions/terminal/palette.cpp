// The PC palette on terminal colours: one table per depth, indexed by the PC colour number.
// Foregrounds outside 0-15 and backgrounds outside 0-7 are taken modulo 16 and 8, as the grid
// never holds them.

#include "editions/terminal/palette.h"

#include <array>
#include <cstddef>

namespace console::tty {
namespace {

// xterm-256 colours nearest the VGA text palette, PC order: the nearest by plain RGB distance (the
// sum of the channels' squared differences) among the colour cube and the greys, 16-255. The first
// 16 are left out: each terminal's user sets them, so none of them is a known colour.
constexpr std::array<int, 16> full256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                         240, 63, 83, 87, 203, 207, 227, 231};

// The PC's eight base colours in the terminal's standard colour order, the one setaf and setab
// number: PC 1 blue is 4, PC 4 red is 1, PC 3 cyan is 6, PC 6 brown is 3 (yellow).
constexpr std::array<int, 8> standardColorOrder = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text palette, PC order: the colours the program was drawn in.
constexpr std::array<int, 16> vgaRgb = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace

ColorDepth colorDepthOf(int colors) {
  if (colors >= (1 << 24)) return ColorDepth::direct;
  if (colors >= 256) return ColorDepth::full;
  if (colors >= 16) return ColorDepth::sixteen;
  if (colors >= 8) return ColorDepth::eight;
  return ColorDepth::none;
}

TerminalColors terminalColorsOf(ColorDepth depth, int foreground, int background,
                                ColorOrder order) {
  const int fg = foreground & 15;
  const int bg = background & 7;
  const bool bright = fg >= 8;
  const auto base = [order](int color) {
    return order == ColorOrder::pc ? color : standardColorOrder[static_cast<std::size_t>(color)];
  };
  switch (depth) {
    case ColorDepth::direct:
      return {vgaRgb[fg], vgaRgb[bg], false};
    case ColorDepth::full:
      return {full256[fg], full256[bg], false};
    case ColorDepth::sixteen:
      return {base(fg & 7) + (bright ? 8 : 0), base(bg), false};
    case ColorDepth::eight:
      return {base(fg & 7), base(bg), bright};
    case ColorDepth::none:
      break;
  }
  return {-1, -1, bright};
}

}  // namespace console::tty
