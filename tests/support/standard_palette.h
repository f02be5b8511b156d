#pragma once
// The colours 16-255 of the 256-colour palette as most users' terminals have them: the colour
// cube's levels 0, 95, 135, 175, 215 and 255, then the greys 8, 18, ... 238. The emulator the
// tests read keeps a cube of its own, so a cell's indexed colour is read through this one.

#include <array>

namespace testing_support {

inline std::array<int, 3> standardCubeOrGreyRgb(int index) {
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return {grey, grey, grey};
  }
  const auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
  const int cube = index - 16;
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

}  // namespace testing_support
