#pragma once
// The bytes that take a terminal from the grid it shows to the next one, written by the console
// itself: it knows which rows changed and which scrolls the grid made, so no library has to
// compare screens or plan for it.
//
// Rules:
//  - A cell is sent only where the terminal shows it differently. A blank shows only its
//    background: its foreground and blink are never seen, so it is sent with neither blink, reverse
//    nor bold, and a blank whose foreground alone changed is left as it is.
//  - A scroll the grid made goes to the terminal as a scroll of exactly those rows (a scroll region
//    and line feeds, or deleting and inserting lines), then only the cells that still differ; the
//    scroll region stays set for the next scroll and is put back when leaving. Where the terminal
//    does not erase in the pen's background (no bce) the rows scrolled in are painted.
//  - Erases (clear, to the end of the line, n cells) are used only where the cells they leave look
//    as the grid holds them: on a terminal that erases in the pen's background, or one without
//    colours.
//  - Every way of making a frame that may be shorter is tried (with the scroll or without, from a
//    cleared screen or not) and the shortest is sent. Over a run of cells the cheapest of spaces,
//    an erase, a move or writing the cells again is taken, counting bytes.
//  - The cursor goes to the next cell by the shortest of the terminal's own moves
//    (editions/terminal/cursor_moves.h), or by writing the few cells between again where that is
//    shorter.
//  - The pen (colours, bold, blink or reverse; editions/terminal/pen.h) is sent only when it
//    changes, and stays as it is after a frame: nothing else writes to the terminal while the
//    program holds it.
//  - Glyphs are the bytes the caller gives for each code page 437 byte (already in the locale's
//    character set), so no content byte ever reaches the terminal raw.
//  - The grid sits where its placement puts it (console/grid_placement.h): centred, or on
//    a terminal of fewer rows than the grid's (down to 22) without the rows every screen leaves
//    blank, row 25 first, then row 1, then row 2; a scroll of the grid is then a scroll of the rows
//    shown. Where a row so left off holds something (a glyph, or a background other than
//    black), the notice asks for the rows that would show it, and the grid comes back once that
//    row is blank again.
//  - Nothing the writer sends resets the terminal behind its back (editions/terminal/
//    screen_clear.h): a clear that is a full reset (ESC c, which shows the cursor and drops the
//    scroll region) gives way to home and erase to the end, or where the description has no such
//    erase is followed by its civis; an erase that resets is not used.
//  - Where the cursor stands after writing a terminal's last column is not relied on. On a terminal
//    that wraps at once after its last column, the bottom-right cell is put in by inserting
//    before it; a cursor that cannot be hidden is parked on a cell that shows nothing.
// No I/O: the output depends on the capabilities, the size, the grids and what the writer keeps
// between frames of the terminal as its own bytes left it: where the cursor stands and the pen
// (each where known), the scroll region, and whether the notice shows and asks for how many rows.
// A redraw starts from nothing known of the cursor and the pen, and leave forgets them and the
// region; a new size forgets where the cursor stands (and the region, where the rows change).

#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/grid_placement.h"
#include "console/screen.h"
#include "editions/terminal/cursor_moves.h"
#include "editions/terminal/pen.h"
#include "editions/terminal/terminfo.h"

namespace console::tty {

class FrameWriter {
 public:
  explicit FrameWriter(TerminalCapabilities capabilities);

  // The bytes each code page 437 byte is shown with.
  void setGlyphs(const std::array<std::string, 256>& glyphs);

  // The terminal's size; the grid sits centred in it, or a notice asks for more room.
  void setSize(int rowCount, int columnCount);

  // Clears the terminal and draws `shown` (or the notice) from nothing known; `shown` then holds
  // what the terminal shows, which looks the same.
  std::string redraw(Grid& shown);
  // Brings the terminal from `shown` to `next`, given the rows marked changed, the scrolls the
  // grid made in between and, where known, the span of columns changed in each row (outside it
  // `shown` and `next` agree; none: whole rows); `shown` then holds what the terminal shows.
  // Nothing is drawn while the grid does not fit, but `shown` still follows, for the redraw once
  // it does (which this call makes where a short terminal's left-off rows are blank again).
  std::string update(Grid& shown, const Grid& next, const std::bitset<screenRows>& changedRows,
                     const std::vector<ViewportScroll>& scrolls = {},
                     const ChangedSpans* changedSpans = nullptr);
  // Normal attributes, the whole scroll region, and the screen cleared in the terminal's own
  // colours, for handing the terminal back; its state is unknown afterwards.
  std::string leave();
  // What undoes the writer's one lasting setting, the scroll region, at this size (for the crash
  // reset).
  std::string regionReset() const {
    return withParameters(caps_.scrollRegion, 0, place_.rows() - 1);
  }

 private:
  // Where the cursor stands, as far as the bytes so far tell.
  struct Position {
    int row = 0;
    int column = 0;
    bool known = false;
  };
  // One way of making a frame: its bytes and the terminal as they leave it: the cursor, the pen
  // and the scroll region (the grid it shows is held by the caller of the draft).
  struct Draft {
    std::string out;
    Position at;
    SentPen sent;
    Region region;
    Grid* shown = nullptr;
  };

  bool blank(const Cell& cell) const { return pen_.blank(cell); }
  bool looksSame(const Cell& a, const Cell& b) const { return pen_.looksSame(a, b); }
  void setPen(Draft& d, const Pen& pen) const { pen_.setPen(d.out, d.sent, pen); }
  void setEraseBackground(Draft& d, const Cell& blankCell) const {
    pen_.setEraseBackground(d.out, d.sent, blankCell);
  }
  void writeCell(Draft& d, int row, int column, const Cell& cell) const;
  void drawCell(Draft& d, int gridRow, int gridColumn, const Cell& cell) const;
  bool lastColumnDone(Draft& d, int gridRow, int gridColumn, const Cell& cell) const;
  bool canInsert() const {
    return !caps_.insertCharacter.empty() ||
           (!caps_.enterInsert.empty() && !caps_.exitInsert.empty());
  }
  void insertLastColumn(Draft& d, int gridRow, int gridColumn, const Cell& cell) const;
  void drawRow(Draft& d, int gridRow, const Grid& next, int from = 0, int to = screenColumns) const;
  bool erasedRun(Draft& d, int gridRow, const Grid& next, int& c) const;
  void moveTo(Draft& d, int row, int column) const;
  bool rewroteInstead(Draft& d, int row, int column, std::size_t moveSize) const;
  void resetRegion(Draft& d) const;
  bool scroll(Draft& d, const ViewportScroll& scroll, const Grid& next) const;
  Draft cleared(const Draft& from, Grid& storage, const Grid& next, bool inBackground) const;
  // The frames tried besides the plain one, and the grids they draw on.
  struct OtherWays {
    std::optional<Draft> best;
    std::unique_ptr<Grid> scrolled;
    std::unique_ptr<Grid> inDefault;
    std::unique_ptr<Grid> inBackground;
  };
  void tryOtherWays(OtherWays& ways, Grid& shown, const Grid& next,
                    const std::bitset<screenRows>& changedRows, bool mostRowsChanged,
                    const std::vector<ViewportScroll>& scrolls) const;
  // Where the grid covers the whole terminal.
  bool clearsInBackground() const {
    return caps_.erasesInBackground && caps_.depth != ColorDepth::none &&
           !caps_.clearToEnd.empty() && place_.rows() <= screenRows &&
           place_.columns() == screenColumns;
  }
  void park(Draft& d) const;
  bool fullRegion(const Region& region) const {
    return console::tty::fullRegion(region, place_.rows());
  }
  bool wrapsAtOnce() const { return caps_.autoMargins && !caps_.lastColumnHolds; }
  bool sizeFits() const { return place_.sizeFits(); }
  int originRow() const { return place_.originRow(); }
  int originColumn() const { return place_.originColumn(); }
  bool shows(int gridRow) const { return place_.shows(gridRow); }
  void adopt(const Draft& d, Grid& shown);

  TerminalCapabilities caps_;
  PenWriter pen_;
  CursorMoves moves_;
  // The terminal's size, and where the grid sits in it.
  GridPlacement place_;
  // The terminal as the last frame left it.
  Position at_;
  SentPen sent_;
  Region region_{0, screenRows - 1, true};
  // The description's clear is a full reset (then followed by its civis).
  bool clearResets_ = false;
  // The terminal shows the notice, asking for that many rows, instead of the grid.
  bool noticeShown_ = false;
  int noticeRows_ = screenRows;

  // Last, after what every frame reads: 8 kB of which a clock second needs its digits alone.
  std::array<std::string, 256> glyphs_;
};

}  // namespace console::tty
