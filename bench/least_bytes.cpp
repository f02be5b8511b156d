// The plan of bench/least_bytes.h. Rows and columns count from 1; the description's strings are
// expanded by the terminal database's own formatter.

#include "bench/least_bytes.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>
// The database's header names its capabilities as macros; these two are our words here.
#undef columns
#undef lines

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

namespace bench {

using testing_support::CellColor;
using testing_support::EmulatedCell;

namespace {

// The cost of a step the terminal cannot do. A quarter of the largest value, so two such costs can
// be added, as move does, without wrapping round to a small number that would win a std::min.
constexpr std::size_t none = std::numeric_limits<std::size_t>::max() / 4;

// Compares only the fields the kind uses, so a leftover index in a default or RGB colour makes no
// difference.
bool sameColor(const CellColor& a, const CellColor& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == CellColor::Kind::Indexed) return a.index == b.index;
  if (a.kind == CellColor::Kind::Rgb)
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  return true;
}

// Judges the character alone; a reversed blank still shows its foreground, so callers test reverse
// themselves.
bool blank(const EmulatedCell& cell) {
  return cell.character == U' ';
}

// Whether a terminal showing `shown` must be sent `wanted`.
bool looksDifferent(const EmulatedCell& shown, const EmulatedCell& wanted) {
  if (shown.character != wanted.character || !sameColor(shown.background, wanted.background) ||
      shown.reverse != wanted.reverse) {
    return true;
  }
  // On an unreversed blank the foreground, bold and blink cannot be seen, so a difference in them
  // costs nothing.
  if (blank(wanted) && !wanted.reverse) return false;
  return !sameColor(shown.foreground, wanted.foreground) || shown.bold != wanted.bold ||
         shown.blink != wanted.blink;
}

std::size_t glyphBytes(const EmulatedCell& cell) {
  return testing_support::utf8(cell.character).size();
}

// The count must not be negative, since the cast would make it huge; move negates its leftward and
// upward distances first.
std::size_t repeated(const std::string& step, int times) {
  return step.empty() ? none : step.size() * static_cast<std::size_t>(times);
}

}  // namespace

// Cells are stored row by row, so a cell lies at (row - 1) * columns + column - 1, the index
// update writes through.
ShownScreen snapshot(const testing_support::PtySession& session) {
  ShownScreen screen;
  screen.rows = session.rows();
  screen.columns = session.columns();
  for (int row = 1; row <= screen.rows; ++row) {
    for (int column = 1; column <= screen.columns; ++column) {
      screen.cells.push_back(session.cell(row, column));
    }
  }
  screen.cursor = session.cursor();
  screen.pen = session.pen();
  return screen;
}

// setupterm selects the description that tigetstr and tigetflag read, so it comes before every
// lookup. Given somewhere to put the error, it returns on failure instead of ending the process.
LeastBytes::LeastBytes(const std::string& terminalName) {
  int error = 0;
  if (setupterm(terminalName.c_str(), STDERR_FILENO, &error) != OK) {
    throw std::runtime_error("no terminal description for " + terminalName);
  }
  cup_ = capability("cup");
  hpa_ = capability("hpa");
  vpa_ = capability("vpa");
  cuf_ = capability("cuf");
  cub_ = capability("cub");
  cud_ = capability("cud");
  cuu_ = capability("cuu");
  cuf1_ = capability("cuf1");
  cub1_ = capability("cub1");
  cud1_ = capability("cud1");
  cuu1_ = capability("cuu1");
  cr_ = capability("cr");
  el_ = capability("el");
  ech_ = capability("ech");
  ed_ = capability("ed");
  sgr0_ = capability("sgr0");
  bold_ = capability("bold");
  blink_ = capability("blink");
  rev_ = capability("rev");
  setaf_ = capability("setaf");
  setab_ = capability("setab");
  smcup_ = capability("smcup");
  civis_ = capability("civis");
  clear_ = capability("clear");
  ind_ = capability("ind");
  // With bce the erasing strings paint in the pen's background; without it, the plans that erase
  // part of a row or screen are not tried.
  bce_ = tigetflag(const_cast<char*>("bce")) > 0;
}

// An absent string (null) and a name that is no string capability (-1) both become empty, which
// the costing functions read as "cannot be done".
std::string LeastBytes::capability(const char* name) const {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

namespace {

// Bytes of the string with its parameter filled in. tiparm's result lies in a buffer the library
// reuses, so it is measured at once.
std::size_t expanded(const std::string& string, int first) {
  if (string.empty()) return none;
  return std::string(tiparm(string.c_str(), first)).size();
}
std::size_t expanded(const std::string& string, int first, int second) {
  if (string.empty()) return none;
  return std::string(tiparm(string.c_str(), first, second)).size();
}

}  // namespace

// The cheapest way to a cell: the absolute move, or a vertical part plus a horizontal part, each
// the least of its own choices. An unknown start leaves only the absolute move. The database
// counts rows and columns from 0, hence the - 1 in each absolute parameter.
std::size_t LeastBytes::move(const Cursor& from, int row, int column) const {
  std::size_t best = expanded(cup_, row - 1, column - 1);
  if (!from.known) return best;
  if (from.row == row && from.column == column) return 0;
  // Up or down, the column kept.
  std::size_t vertical = 0;
  const int down = row - from.row;
  if (down > 0) vertical = std::min(repeated(cud1_, down), expanded(cud_, down));
  if (down < 0) vertical = std::min(repeated(cuu1_, -down), expanded(cuu_, -down));
  if (down != 0) vertical = std::min(vertical, expanded(vpa_, row - 1));
  // Along the row; after the last column only the carriage return and the column move are sure.
  const bool pendingWrap = from.column > 80;
  std::size_t horizontal = none;
  if (from.column == column) horizontal = 0;
  horizontal = std::min(horizontal, expanded(hpa_, column - 1));
  const int right = column - from.column;
  if (!pendingWrap && right > 0) {
    horizontal = std::min({horizontal, repeated(cuf1_, right), expanded(cuf_, right)});
  }
  if (!pendingWrap && right < 0) {
    horizontal = std::min({horizontal, repeated(cub1_, -right), expanded(cub_, -right)});
  }
  // A carriage return, then steps right from column 1. With xterm's strings, column 1 costs 1 byte
  // and column 3 costs 1 + 4, as one counted move of 4 bytes beats two single steps of 3.
  if (!cr_.empty()) {
    const int fromStart = column - 1;
    horizontal = std::min(
        horizontal,
        cr_.size() +
            (fromStart == 0 ? 0 : std::min(repeated(cuf1_, fromStart), expanded(cuf_, fromStart))));
  }
  return std::min(best, vertical + horizontal);
}

// Bytes to make the pen fit for one cell. For a blank only the background and reverse count, plus
// the foreground when reversed; bold and blink are never paid for on a blank.
std::size_t LeastBytes::penChange(const Pen& from, const EmulatedCell& to, bool blankCell) const {
  const EmulatedCell& pen = from.look;
  const bool colourMatters = !blankCell || to.reverse;
  const bool fits =
      from.known && sameColor(pen.background, to.background) && pen.reverse == to.reverse &&
      (!colourMatters || (sameColor(pen.foreground, to.foreground) &&
                          (blankCell || (pen.bold == to.bold && pen.blink == to.blink))));
  if (fits) return 0;
  const auto colour = [](const std::string& set, const CellColor& color) -> std::size_t {
    if (color.kind == CellColor::Kind::Indexed) return expanded(set, color.index);
    return 0;  // the default colour comes with attributes off
  };
  // Attributes are switched off all at once, and the colours with them.
  const bool dropping = !from.known || (pen.reverse && !to.reverse) ||
                        (!blankCell && ((pen.bold && !to.bold) || (pen.blink && !to.blink))) ||
                        (to.foreground.kind == CellColor::Kind::Default &&
                         pen.foreground.kind != CellColor::Kind::Default && colourMatters) ||
                        (to.background.kind == CellColor::Kind::Default &&
                         pen.background.kind != CellColor::Kind::Default);
  std::size_t bytes = 0;
  // What is still in force before the new settings are added. After attributes off this is the
  // plain look, so a colour that was already right is paid for again: going from bold on blue to
  // not bold on blue sends the blue once more.
  EmulatedCell base = pen;
  if (dropping) {
    bytes += sgr0_.size();
    base = EmulatedCell{};
  }
  if (!blankCell && to.bold && !base.bold) bytes += bold_.size();
  if (!blankCell && to.blink && !base.blink) bytes += blink_.size();
  if (to.reverse && !base.reverse) bytes += rev_.size();
  if (colourMatters && !sameColor(base.foreground, to.foreground)) {
    bytes += colour(setaf_, to.foreground);
  }
  if (!sameColor(base.background, to.background)) bytes += colour(setab_, to.background);
  return bytes;
}

namespace {

// The pen after a cell was written with it: what the cell needed, the rest as it was.
EmulatedCell penAfter(const EmulatedCell& pen, const EmulatedCell& cell, bool blankCell,
                      std::size_t changeBytes) {
  // No bytes sent means the terminal's pen did not move, even if the cell's invisible attributes
  // differ from it.
  if (changeBytes == 0) return pen;
  EmulatedCell result = cell;
  // penChange does not charge for a blank's own foreground, bold and blink; taking them over here
  // would let a later glyph use a colour nobody paid for.
  if (blankCell && !cell.reverse) {
    result.foreground = pen.foreground;
    result.bold = pen.bold;
    result.blink = pen.blink;
  }
  result.character = U' ';
  return result;
}

}  // namespace

// Bytes to turn one screen into the other, top row first. Each row takes the cheaper of two plans,
// and its final cursor and pen are the next row's start, so the choice is made row by row and not
// over the whole screen. Both screens must have the same size, as `from` is read with the
// dimensions of `to`.
std::size_t LeastBytes::rows(const ShownScreen& from, const ShownScreen& to, Cursor cursor, Pen pen,
                             Pen* penAtEnd) const {
  std::size_t total = 0;
  const int columns = to.columns;
  for (int row = 1; row <= to.rows; ++row) {
    // Indexed by column from 1, so slot 0 stays unused.
    std::vector<bool> differs(static_cast<std::size_t>(columns) + 2, false);
    int first = 0;
    int last = 0;
    for (int column = 1; column <= columns; ++column) {
      if (looksDifferent(from.at(row, column), to.at(row, column))) {
        differs[static_cast<std::size_t>(column)] = true;
        if (first == 0) first = column;
        last = column;
      }
    }
    // An unchanged row costs nothing and leaves cursor and pen as they were.
    if (first == 0) continue;

    // Writes the cells that differ from `first` to `upTo`, moving or rewriting over the gaps.
    const auto write = [&](int upTo, Cursor& at, Pen& with) {
      std::size_t bytes = 0;
      int column = first;
      while (column <= upTo) {
        if (!differs[static_cast<std::size_t>(column)]) {
          int next = column;
          while (next <= upTo && !differs[static_cast<std::size_t>(next)]) ++next;
          // Nothing after this gap needs writing. This happens when `upTo` stops short of the last
          // difference because the row's end will be erased.
          if (next > upTo) break;
          // The gap again, cell by cell, or a move over it.
          Pen rewritten = with;
          // Rewriting works only from the gap's first cell; with the cursor elsewhere the cost is
          // none and the loop below does not run. Two letters that suit the pen cost 2 bytes, less
          // than xterm's 4-byte move over them, so they are sent again.
          std::size_t rewrite = at.known && at.row == row && at.column == column ? 0 : none;
          for (int c = column; c < next && rewrite < none; ++c) {
            const EmulatedCell& cell = to.at(row, c);
            const std::size_t change = penChange(rewritten, cell, blank(cell));
            rewritten.look = penAfter(rewritten.look, cell, blank(cell), change);
            rewrite += change + glyphBytes(cell);
          }
          const std::size_t moving = move(at, row, next);
          if (rewrite < moving) {
            bytes += rewrite;
            // The pen changes made inside the gap count only when the gap was really rewritten.
            with = rewritten;
          } else {
            bytes += moving;
          }
          at = {row, next, true};
          column = next;
          continue;
        }
        bytes += move(at, row, column);
        const EmulatedCell& cell = to.at(row, column);
        // A run of blanks to send: erased in place (ech) and stepped over, where that is fewer
        // bytes than spaces.
        if (bce_ && !ech_.empty() && blank(cell) && !cell.reverse) {
          // The run takes in neighbouring differing blanks of one background, so a single pen
          // change serves them all.
          int end = column;
          while (end + 1 <= upTo && differs[static_cast<std::size_t>(end + 1)] &&
                 blank(to.at(row, end + 1)) && !to.at(row, end + 1).reverse &&
                 sameColor(to.at(row, end + 1).background, cell.background)) {
            ++end;
          }
          const int length = end - column + 1;
          const std::size_t change = penChange(with, cell, true);
          // Erasing leaves the cursor where it was, so the step past the run is charged unless
          // nothing follows. With xterm's strings, 10 blanks at mid-row cost 5 + 5 bytes, no fewer
          // than 10 spaces, and are sent as spaces; 11 blanks are erased.
          const std::size_t erase =
              expanded(ech_, length) +
              (end == upTo ? 0 : move(Cursor{row, column, true}, row, end + 1));
          if (erase < static_cast<std::size_t>(length)) {
            with.look = penAfter(with.look, cell, true, change);
            with.known = true;
            bytes += change + erase;
            // With no step after the erase the cursor is marked unknown, so the next move is
            // costed as an absolute one.
            at = {row, end + 1, end != upTo};
            column = end + 1;
            continue;
          }
        }
        const std::size_t change = penChange(with, cell, blank(cell));
        with.look = penAfter(with.look, cell, blank(cell), change);
        with.known = true;
        bytes += change + glyphBytes(cell);
        // After the last of 80 columns this gives column 81, which move reads as a pending wrap.
        at = {row, column + 1, true};
        ++column;
      }
      return bytes;
    };

    // Plain: every differing cell written.
    Cursor plainCursor = cursor;
    Pen plainPen = pen;
    const std::size_t plain = write(last, plainCursor, plainPen);

    // Or the blanks at the row's end erased, where the terminal erases in the pen's background.
    std::size_t erased = none;
    // Each plan works on its own copies, so the one that loses leaves no trace.
    Cursor erasedCursor = cursor;
    Pen erasedPen = pen;
    if (bce_ && !el_.empty()) {
      // Walks left over the trailing blanks that share the last cell's background; `start` ends on
      // the first of them.
      int start = columns;
      const EmulatedCell& end = to.at(row, columns);
      if (blank(end) && !end.reverse) {
        while (start > 1 && blank(to.at(row, start - 1)) && !to.at(row, start - 1).reverse &&
               sameColor(to.at(row, start - 1).background, end.background)) {
          --start;
        }
        // If the last difference lies before the trailing blanks, they already look right and
        // erasing them gains nothing.
        if (last >= start) {
          // Only the part before the blanks is written. With columns 10 to 80 differing and blank
          // from 21, cells 10 to 20 are written and xterm's 3-byte erase does the rest, against 5
          // bytes for a counted erase of 60.
          erased = start > first ? write(start - 1, erasedCursor, erasedPen) : 0;
          erased += move(erasedCursor, row, start);
          const std::size_t change = penChange(erasedPen, end, true);
          erasedPen.look = penAfter(erasedPen.look, end, true, change);
          erasedPen.known = true;
          erased += change + el_.size();
          // The erase does not move the cursor, so the next row starts from here.
          erasedCursor = {row, start, true};
        }
      }
    }
    if (erased < plain) {
      total += erased;
      cursor = erasedCursor;
      pen = erasedPen;
    } else {
      total += plain;
      cursor = plainCursor;
      pen = plainPen;
    }
  }
  if (penAtEnd != nullptr) *penAtEnd = pen;
  return total;
}

// Bytes for the first picture: switch to the alternate screen, hide the cursor, clear in the
// commonest background, then draw what differs from the cleared screen. The pen is taken to start
// plain, and the clear puts the cursor at row 1, column 1.
std::size_t LeastBytes::firstFrame(const ShownScreen& to) const {
  // The background most of the screen has, set before the clear that paints it.
  std::map<int, int> counts;
  for (const EmulatedCell& cell : to.cells) {
    if (cell.background.kind == CellColor::Kind::Indexed) ++counts[cell.background.index];
  }
  EmulatedCell cleared;
  if (!counts.empty() && bce_) {
    // The map is ordered by colour index and max_element keeps the first of equals, so a tie goes
    // to the lowest index.
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    cleared.background.kind = CellColor::Kind::Indexed;
    cleared.background.index = most->first;
  }
  std::size_t bytes = smcup_.size() + civis_.size();
  Pen pen{EmulatedCell{}, true};
  const std::size_t change = penChange(pen, cleared, true);
  pen.look = penAfter(pen.look, cleared, true, change);
  bytes += change + clear_.size();
  ShownScreen blankScreen = to;
  for (EmulatedCell& cell : blankScreen.cells) cell = cleared;
  return bytes + rows(blankScreen, to, Cursor{1, 1, true}, pen);
}

// The least of the direct rewrite and, for each row that could begin an erase, a plan that erases
// from there down. Starting at row 1 erases the whole screen.
std::size_t LeastBytes::update(const ShownScreen& from, const ShownScreen& to) const {
  const Cursor cursor{from.cursor.row, from.cursor.column, true};
  const Pen pen{from.pen, true};
  std::size_t best = rows(from, to, cursor, pen);
  if (!bce_ || ed_.empty()) return best;
  // Or the rows above kept as they are, and the screen erased from the start of one row down
  // (ed) in the background of that row's last cell, then drawn on the erased rows.
  for (int start = 1; start <= to.rows; ++start) {
    const EmulatedCell& fill = to.at(start, to.columns);
    // The erase paints blanks only, so a row ending in a glyph or a reversed cell gives no
    // background to erase in.
    if (!blank(fill) || fill.reverse) continue;
    // The screen as it stands after the erase: old rows above `start`, plain blanks in the fill
    // background from there down.
    ShownScreen kept = from;
    for (int row = start; row <= to.rows; ++row) {
      for (int column = 1; column <= to.columns; ++column) {
        EmulatedCell& cell =
            kept.cells[static_cast<std::size_t>((row - 1) * to.columns + column - 1)];
        cell = EmulatedCell{};
        cell.background = fill.background;
      }
    }
    // From `start` down this target repeats the old screen, so those rows show no difference and
    // add nothing to the first pass.
    ShownScreen above = to;  // the rows above `start` first, from the cursor as it is
    for (int row = start; row <= to.rows; ++row) {
      for (int column = 1; column <= to.columns; ++column) {
        above.cells[static_cast<std::size_t>((row - 1) * to.columns + column - 1)] =
            from.at(row, column);
      }
    }
    // The rows above are written first, then the erase, then the erased rows from their start.
    Pen afterErase = pen;
    // The pen left by the upper rows is handed back, because the erase needs its background set
    // from there.
    const std::size_t upper = rows(from, above, cursor, pen, &afterErase);
    const std::size_t change = penChange(afterErase, fill, true);
    afterErase.look = penAfter(afterErase.look, fill, true, change);
    afterErase.known = true;
    // rows does not report where its cursor ended, so the way to the erase is costed as an
    // absolute move.
    const std::size_t erase = expanded(cup_, start - 1, 0) + change + ed_.size();
    const std::size_t lower = rows(kept, to, Cursor{start, 1, true}, afterErase);
    best = std::min(best, upper + erase + lower);
  }
  return best;
}

// Bytes for one record on row 21, the state at column 15 and the capital at column 38, then one
// scroll; pen changes are not counted. The sizes are bytes, taken as one column each.
std::size_t LeastBytes::scrolledRecord(int fromRow, int fromColumn, const std::string& state,
                                       const std::string& capital) const {
  const int stateEnd = 15 + static_cast<int>(state.size());
  // Spaces or a move, whichever is shorter: "Ohio" ends before column 19, and xterm's 5-byte move
  // beats 19 spaces.
  const std::size_t gap =
      std::min(static_cast<std::size_t>(38 - stateEnd), move(Cursor{21, stateEnd, true}, 21, 38));
  return move(Cursor{fromRow, fromColumn, true}, 21, 15) + state.size() + gap + capital.size() +
         ind_.size();
}

}  // namespace bench
