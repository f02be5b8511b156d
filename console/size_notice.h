#pragma once
// The one line a terminal too small for the grid shows instead of it: the longest of a few
// wordings that fits the terminal's width, so it is never cut inside a word. Pure.

#include <string>

namespace console {

// For a terminal of that many columns and rows, asking for 80 columns and `neededRows` rows
// (the whole grid unless fewer would show everything it holds); empty when not even the size
// asked for fits.
std::string sizeNotice(int columns, int rows, int neededRows = 25);

}  // namespace console
