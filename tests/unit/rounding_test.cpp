// The two rules that turn the program's reals into whole numbers: rounding to a screen position
// (ties to even, 16-bit range) and the floor behind every random pick.

#include "runtime/rounding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "runtime/fatal_error.h"

namespace {

using runtime::floorOf;
using runtime::roundToInt;

TEST(RoundToInt, NearestWithTiesToEven) {
  struct Case {
    double x;
    std::int16_t expected;
  };
  // Ties go to the even neighbour: 38 - 23 / 2.0 = 26.5 gives 26 and 38 - 13 / 2.0 = 31.5 gives
  // 32. 0.49999999999999994 is the double just below 0.5; adding 0.5 and taking the floor would
  // wrongly make it 1.
  const std::vector<Case> cases = {
      {26.5, 26},
      {27.5, 28},
      {31.5, 32},
      {32.5, 32},
      {-2.5, -2},
      {26.0, 26},
      {26.49, 26},
      {26.51, 27},
      {-2.6, -3},
      {-2.4, -2},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {0.0, 0},
      {-0.0, 0},
      {0.49999999999999994, 0},
      {32767.0, 32767},
      {32767.4, 32767},
      {-32768.0, -32768},
      {-32768.5, -32768},
      {38.0 - 24 / 2.0, 26},
      {38.0 - 23 / 2.0, 26},
      {38.0 - 15 / 2.0, 30},
      {38.0 - 13 / 2.0, 32},
      {38.0 - 11 / 2.0, 32},
      {38.0 - 70 / 2.0, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(roundToInt(c.x), c.expected) << c.x;
}

TEST(RoundToInt, OverflowsOutsideSixteenBits) {
  const double inf = std::numeric_limits<double>::infinity();
  // The limit applies to the rounded value: 32767.5 ties to 32768 and overflows, while -32768.5 in
  // the test above ties to -32768 and fits. A NaN compares false with both limits, so a plain
  // "below or above" check would miss it.
  for (const double x : {32767.5, 32768.0, -32768.6, -32769.0, 1e10, -1e10, inf, -inf,
                         std::numeric_limits<double>::quiet_NaN()}) {
    try {
      roundToInt(x);
      ADD_FAILURE() << x;
    } catch (const runtime::FatalError& error) {
      EXPECT_EQ(error.message(), "Overflow") << x;
      EXPECT_EQ(error.where(), "roundToInt") << x;
    }
  }
}

TEST(FloorOf, TowardMinusInfinity) {
  struct Case {
    double x;
    double expected;
  };
  // Negative input tells the floor from a cut toward zero: -0.5 gives -1. The result is a double
  // without the 16-bit limit, so 1e10 passes here where roundToInt overflows.
  const std::vector<Case> cases = {
      {2.0, 2.0},
      {50.99, 50.0},
      {-0.5, -1.0},
      {-2.0, -2.0},
      {0.0, 0.0},
      {1e10 + 0.5, 1e10},
      // The largest unit random number times 50, plus 1: never 51.
      {(16777215.0 / 16777216.0) * 50 + 1, 50.0},
      {0.0 * 50 + 1, 1.0},
  };
  for (const Case& c : cases) EXPECT_EQ(floorOf(c.x), c.expected) << c.x;
}

}  // namespace
