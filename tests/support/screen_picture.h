#pragma once
// A picture of the emulated screen, as SVG: what a user of an 80x25 terminal sees.
//
// One cell is cellWidth by cellHeight pixels. A row's cells that share their colours and
// attributes make one background rectangle, and their words (split at two blanks or more) each
// one text stretched to exactly its cells, so the grid stays exact whatever monospace font the
// viewer has. Indexed colours are shown as xterm's palette has them; the terminal's default
// colours are light grey on black. Bold text is bold, and blinking text blinks (a CSS animation,
// which viewers of SVG images run).

#include <string>
#include <string_view>

namespace testing_support {

class PtySession;

inline constexpr int cellWidth = 10;
inline constexpr int cellHeight = 20;

// The whole screen of the session as a standalone SVG document; title becomes its <title>.
std::string screenPicture(const PtySession& session, std::string_view title);

}  // namespace testing_support
