#pragma once
// The bytes that take a terminal from the grid it shows to the next one, written by the console
// itself: it knows which rows changed, so no library has to compare screens or plan for it.
//
// Rules:
//  - Only cells that differ go out. A blank whose foreground alone changed looks the same and
//    stays as it is shown, except in a full redraw.
//  - The cursor goes to the next cell by the shortest of the terminal's own moves (absolute,
//    column, one step or n steps left/right/up/down, carriage return), or by writing the few
//    cells in between again when that is shorter.
//  - The pen (colours, bold, blink or reverse) is sent only when it changes, and stays as it is
//    after a frame: nothing else writes to the terminal while the program holds it.
//  - Glyphs are the bytes the caller gives for each code page 437 byte (already in the locale's
//    character set), so no content byte ever reaches the terminal raw.
//  - Where the cursor stands after writing a terminal's last column is not relied on, and the
//    bottom-right cell is left alone on a terminal that would scroll after it.
// Pure: the output depends only on the capabilities, the sizes and the grids; no I/O.

#include <array>
#include <bitset>
#include <string>

#include "console/screen.h"
#include "console/terminal/terminfo.h"

namespace console {

class FrameWriter {
 public:
  explicit FrameWriter(TerminalCapabilities capabilities);

  // The bytes each code page 437 byte is shown with.
  void setGlyphs(const std::array<std::string, 256>& glyphs) { glyphs_ = glyphs; }
  // The terminal's size; the grid sits centred in it, or a notice asks for more room.
  void setSize(int rowCount, int columnCount);
  bool fits() const { return rows_ >= screenRows && columns_ >= screenColumns; }

  // Clears the terminal and draws the whole grid (or the notice) from nothing known.
  std::string redraw(const Grid& grid);
  // Brings `shown` to `next` over the marked rows and returns the bytes for the cells that
  // differ; `shown` then holds what the terminal shows. Nothing is drawn while the grid does not
  // fit, but `shown` still follows, for the redraw once it does.
  std::string update(Grid& shown, const Grid& next, const std::bitset<screenRows>& rows);
  // Normal attributes and the cursor on the terminal's last line, for handing the terminal back;
  // the terminal's state is unknown afterwards.
  std::string leave();

 private:
  struct Pen {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool marked = false;  // blinking, or reverse where the terminal cannot blink
    bool operator==(const Pen&) const = default;
  };
  // Where the cursor stands and what the pen is, as far as the bytes so far tell.
  struct Position {
    int row = 0;
    int column = 0;
    bool known = false;
    Pen pen;
    bool penKnown = false;  // colours included
  };

  Pen penOf(const Cell& cell) const;
  void setPen(std::string& out, Position& at, const Pen& pen) const;
  void writeCell(std::string& out, Position& at, int row, int column, const Cell& cell) const;
  void moveTo(std::string& out, Position& at, int row, int column, const Grid& shown) const;
  std::string shortestMove(const Position& at, int row, int column) const;
  std::string horizontalMove(int from, int to) const;
  std::string verticalMove(int from, int to) const;
  bool writable(int row, int column) const;
  int originRow() const { return (rows_ - screenRows) / 2; }
  int originColumn() const { return (columns_ - screenColumns) / 2; }

  TerminalCapabilities caps_;
  std::array<std::string, 256> glyphs_;
  int rows_ = screenRows;
  int columns_ = screenColumns;
  Position at_;
};

}  // namespace console
