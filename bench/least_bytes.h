#pragma once
// The fewest bytes a terminal needs for a frame, beside which the bench sets what the programs
// send. Worked out from the emulated screens before and after, with the terminal description's
// own strings (expanded by the terminal database), by a plan simple enough to state:
//  - only the cells that look different are sent: a different character or background, or, for a
//    cell that is not blank, a different foreground or attribute (a blank's foreground and blink
//    are never seen);
//  - the cursor goes to each run of such cells by the shortest of the description's moves
//    (absolute, to a column or a row, n or one step in any direction, carriage return), or over
//    a short unchanged gap by writing its cells again, whichever is fewer bytes;
//  - the pen changes only where the next cell needs it (attributes off, bold, blink, the colours);
//  - blanks up to the end of a row are erased (el), a run of them inside a row erased in place
//    (ech) and stepped over, and the screen from the start of a row down erased (ed), where the
//    pen's background is theirs (bce), whenever that is fewer bytes than writing them;
//  - a first frame is entering (smcup, civis), the background set once and a clear, then the
//    cells that are not blank.
// It is a plan, not a proof: a cleverer order of the same moves might save a few bytes more.

#include <string>
#include <vector>

#include "tests/support/pty_harness.h"

namespace bench {

// A copy of the emulated screen, the cursor and the pen at one moment.
struct ShownScreen {
  int rows = 0;
  int columns = 0;
  std::vector<testing_support::EmulatedCell> cells;
  testing_support::CursorPosition cursor;
  testing_support::EmulatedCell pen;
  const testing_support::EmulatedCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
  }
};
ShownScreen snapshot(const testing_support::PtySession& session);

class LeastBytes {
 public:
  // The description of the terminal named (the harness's TERM).
  explicit LeastBytes(const std::string& terminalName);

  // From the screen a program finds on entering (blank, default colours) to `to`, entering
  // included.
  std::size_t firstFrame(const ShownScreen& to) const;
  // From one screen to the next.
  std::size_t update(const ShownScreen& from, const ShownScreen& to) const;
  // One record of the list brought in by the terminal's scroll, the scroll region set before:
  // from the cursor where the last record left it (on `fromRow`, column `fromColumn`) to column
  // 15 of the region's last row (21), the state, to column 38, the capital, and one line feed
  // (ind) at the region's foot, which scrolls rows 7-21 and erases row 21 in the pen's
  // background. The cursor then stands on row 21 after the capital.
  std::size_t scrolledRecord(int fromRow, int fromColumn, const std::string& state,
                             const std::string& capital) const;

 private:
  struct Pen {
    testing_support::EmulatedCell look;
    bool known = false;
  };
  struct Cursor {
    int row = 1;
    int column = 1;  // columns + 1: after the last column, where only absolute moves are sure
    bool known = false;
  };
  std::string capability(const char* name) const;
  std::size_t move(const Cursor& from, int row, int column) const;
  std::size_t penChange(const Pen& from, const testing_support::EmulatedCell& to, bool blank) const;
  // The rows of `to` that differ from `from`; the pen they leave, where asked.
  std::size_t rows(const ShownScreen& from, const ShownScreen& to, Cursor cursor, Pen pen,
                   Pen* penAtEnd = nullptr) const;

  std::string cup_, hpa_, vpa_, cuf_, cub_, cud_, cuu_, cuf1_, cub1_, cud1_, cuu1_, cr_, el_, ech_,
      ed_;
  std::string sgr0_, bold_, blink_, rev_, setaf_, setab_, smcup_, civis_, clear_, ind_;
  bool bce_ = false;
};

}  // namespace bench
