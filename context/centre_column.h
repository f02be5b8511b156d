#pragma once
// Where a centred text starts on the 80-column screen.

#include <string_view>

#include "runtime/rounding.h"

namespace context {

// 38 - length/2 as a real, length in bytes; the real value, for those who keep it.
inline double centreColumnValue(std::string_view text) {
  return 38.0 - static_cast<double>(text.size()) / 2.0;
}

// The column itself: the real value rounded, a tie going to the even column (24 and 23 bytes
// give 26, 15 gives 30, 13 and 11 give 32).
inline int centreColumn(std::string_view text) {
  return runtime::roundToInt(centreColumnValue(text));
}

}  // namespace context
