#pragma once
// What the Windows console must redraw, as runs of cells in the console's own form: a UTF-16
// glyph and an attribute (foreground | background << 4, the PC colour numbers themselves). Pure:
// the console keeps the grid it shows; a frame takes the screen's changes, compares only the
// columns they mark (console/cell_diff.h) and hands over the runs that really differ.
//
// The console has no blinking cells, so blink is shown here: a blinking cell's glyph is blank in
// the hidden half of each blink period and its own in the other half, its colours staying. The
// phase is a function of the monotonic clock, so every blinking cell blinks together.
//
// Rows and columns are counted from 0; the console starts, as the shown grid does, with every
// cell blank in light grey on black.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/screen.h"

namespace console::windows {

// Half of the blink's period: the glyph shows for this long, then is blank for as long.
inline constexpr std::int64_t blinkPhaseMicroseconds = 250'000;

// Whether a blinking cell's glyph is blank at that moment of the monotonic clock.
constexpr bool blinkHiddenAt(std::int64_t monotonicMicroseconds) {
  return monotonicMicroseconds / blinkPhaseMicroseconds % 2 == 1;
}

// The first moment after `monotonicMicroseconds` at which the blink phase turns.
constexpr std::int64_t nextBlinkTurn(std::int64_t monotonicMicroseconds) {
  return (monotonicMicroseconds / blinkPhaseMicroseconds + 1) * blinkPhaseMicroseconds;
}

struct ConsoleCell {
  char16_t glyph = u' ';
  std::uint16_t attribute = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};

// Cells row, first to first + cells.size() - 1 to write.
struct CellRun {
  int row = 0;
  int first = 0;
  std::vector<ConsoleCell> cells;
  bool operator==(const CellRun&) const = default;
};

class ConsoleCells {
 public:
  // The runs of the screen's frame (Screen::takeChanges) that differ from what the console
  // shows, with the blink phase at `now`; the shown grid takes them.
  std::vector<CellRun> takeChanges(Screen& screen, std::int64_t now);

  // When blinking cells are shown, the runs that change with the blink phase at `now` (none when
  // the phase is the one shown).
  std::vector<CellRun> blinkChanges(std::int64_t now);

  // Whether any cell shown blinks, so a wait must wake at the next turn of the phase.
  bool hasBlinkingCells() const { return blinkingCells_ > 0; }

  // The whole grid as shown, one run a row: for a console that must be drawn anew.
  std::vector<CellRun> everything() const;
  // The grid as shown (blink aside), for where it fits.
  const Grid& shown() const { return shown_; }

 private:
  ConsoleCell consoleCellOf(const Cell& cell) const;
  void appendRuns(int row, int first, int last, std::vector<CellRun>& runs) const;

  Grid shown_{};
  int blinkingCells_ = 0;
  bool hidden_ = false;
};

}  // namespace console::windows
