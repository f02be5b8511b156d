#pragma once
// Rounding rules that turn the program's real values into whole numbers.

#include <cstdint>

namespace runtime {

// Nearest integer, a tie going to the even one (26.5 -> 26, 27.5 -> 28). Throws
// runtime::FatalError("Overflow") outside -32768..32767.
std::int16_t roundToInt(double x);

// The largest whole value not above x, kept as a real.
double floorOf(double x);

}  // namespace runtime
