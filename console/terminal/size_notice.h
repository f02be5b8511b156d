#pragma once
// The one line a terminal smaller than 80x25 shows instead of the grid: the longest of a few
// wordings that fits the terminal's width, so it is never cut inside a word. Pure.

#include <string>

namespace console {

// For a terminal of that many columns and rows; empty when not even "80x25" fits.
std::string sizeNotice(int columns, int rows);

}  // namespace console
