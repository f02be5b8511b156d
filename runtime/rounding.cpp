// Whole numbers from the program's reals. Rows and columns are 16-bit integers rounded to the
// nearest, a tie going to the even one; picks are floors kept as reals. The rounding is done by
// hand so that it never depends on the floating-point environment's rounding mode.

#include "runtime/rounding.h"

#include <cmath>

#include "runtime/fatal_error.h"

namespace runtime {

std::int16_t roundToInt(double x) {
  const double below = std::floor(x);
  const double fraction = x - below;  // exact: the low bits of x
  double nearest = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) nearest = below + 1.0;
  // Written so that a NaN overflows as well.
  if (!(nearest >= -32768.0 && nearest <= 32767.0))
    throw runtime::FatalError("Overflow", "roundToInt");
  return static_cast<std::int16_t>(nearest);
}

double floorOf(double x) {
  return std::floor(x);
}

}  // namespace runtime
