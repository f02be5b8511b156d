#pragma once
// The colours the terminal's output is held to, worked out from their definitions rather than
// copied from the program's tables, so a wrong entry there shows as a difference:
//  - the PC's 16 text colours: bit 4 red, 2 green, 1 blue at two thirds (0xAA), bit 8 adding a
//    third (0x55) to every channel; brown (6) has its green halved to 0x55;
//  - the colours 16-255 of the 256-colour palette as most users' terminals have them: the
//    colour cube's levels 0, 95, 135, 175, 215 and 255, then the greys 8, 18, ... 238 (the
//    emulator the tests read keeps a cube of its own, so a cell's indexed colour is read through
//    this one);
//  - the nearest of those to each PC colour, by the plain distance between the RGB values
//    (the sum of the three channels' squared differences). Only 16-255 are weighed: 0-15 are
//    each terminal's own, set by its user, so no fixed colour can be nearest among them;
//  - a base colour's number in the terminal's standard order (red 1, green 2, blue 4), where
//    the PC's has blue 1 and red 4.

#include <array>
#include <cstdint>

namespace testing_support {

inline std::array<int, 3> pcColourChannels(int pc) {
  const int third = (pc & 8) != 0 ? 0x55 : 0;
  const auto channel = [&](int bit) { return ((pc & bit) != 0 ? 0xAA : 0) + third; };
  const int green = (pc & 15) == 6 ? 0x55 : channel(2);
  return {channel(4), green, channel(1)};
}

// The PC colour as red << 16 | green << 8 | blue.
inline std::uint32_t pcColourRgb(int pc) {
  const auto [red, green, blue] = pcColourChannels(pc);
  return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
         static_cast<std::uint32_t>(blue);
}

inline std::array<int, 3> standardCubeOrGreyRgb(int index) {
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return {grey, grey, grey};
  }
  const auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
  const int cube = index - 16;
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

// The 256-colour index nearest the PC colour; of two as near, the lower.
inline int nearestOf256(int pc) {
  const std::array<int, 3> wanted = pcColourChannels(pc);
  int nearest = 16;
  int nearestDistance = -1;
  for (int index = 16; index < 256; ++index) {
    const std::array<int, 3> shown = standardCubeOrGreyRgb(index);
    int distance = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const int difference = shown[channel] - wanted[channel];
      distance += difference * difference;
    }
    if (nearestDistance < 0 || distance < nearestDistance) {
      nearest = index;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// A PC base colour (0-7) in the terminal's standard order: red and blue trade bits. The same
// trade takes a standard number back to the PC's.
inline int standardOrderOf(int base) {
  return (base & 2) | ((base & 1) << 2) | ((base & 4) >> 2);
}

}  // namespace testing_support
