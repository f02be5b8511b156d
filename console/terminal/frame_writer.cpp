// The frame writer. Every cursor move is chosen by trying the terminal's ways of getting there and
// keeping the shortest; the parameterised ones are expanded by the terminal database's own
// formatter (console/terminal/terminfo), which needs no terminal.

#include "console/terminal/frame_writer.h"

#include <optional>
#include <utility>

#include "console/terminal/size_notice.h"

namespace console {
namespace {

// Beyond this many cells, writing the cells between two changes again never beats a move.
constexpr int longestRewrite = 8;
// Beyond this many, one-step moves never beat the terminal's n-step ones.
constexpr int longestRepeat = 16;

std::string repeated(const std::string& step, int times) {
  if (step.empty() || times > longestRepeat) return {};
  std::string out;
  for (int i = 0; i < times; ++i) out += step;
  return out;
}

// Keeps the shorter of the two; an empty candidate means "no such way".
void keepShorter(std::optional<std::string>& best, std::string candidate) {
  if (candidate.empty()) return;
  if (!best || candidate.size() < best->size()) best = std::move(candidate);
}

// The steps of `by` or `step` that move n cells one way, whichever is shorter.
std::optional<std::string> steps(const std::string& step, const std::string& by, int n) {
  std::optional<std::string> best;
  keepShorter(best, repeated(step, n));
  if (!best || best->size() > 3) keepShorter(best, withParameters(by, n));
  return best;
}

constexpr int unknownColour = -2;

}  // namespace

FrameWriter::FrameWriter(TerminalCapabilities capabilities) : caps_(std::move(capabilities)) {
  for (int byte = 0; byte < 256; ++byte) {
    glyphs_[byte] = std::string(1, byte >= 32 && byte < 127 ? static_cast<char>(byte) : '?');
  }
}

void FrameWriter::setSize(int rowCount, int columnCount) {
  rows_ = rowCount;
  columns_ = columnCount;
  at_.known = false;
}

FrameWriter::Pen FrameWriter::penOf(const Cell& cell) const {
  const TerminalColors colors = terminalColorsOf(caps_.depth, cell.foreground, cell.background);
  const bool canMark = !caps_.blink.empty() || !caps_.reverse.empty();
  return {colors.foreground, colors.background, colors.bold && !caps_.bold.empty(),
          cell.blink && canMark};
}

void FrameWriter::setPen(std::string& out, Position& at, const Pen& pen) const {
  if (at.penKnown && at.pen == pen) return;
  // Attributes are only ever switched off all at once, which may take the colours with them.
  if (!at.penKnown || (at.pen.bold && !pen.bold) || (at.pen.marked && !pen.marked)) {
    out += caps_.attributesOff;
    at.pen = {unknownColour, unknownColour, false, false};
    at.penKnown = true;
  }
  if (pen.bold && !at.pen.bold) out += caps_.bold;
  if (pen.marked && !at.pen.marked) out += caps_.blink.empty() ? caps_.reverse : caps_.blink;
  if (pen.foreground >= 0 && pen.foreground != at.pen.foreground) {
    out += withParameters(caps_.setForeground, pen.foreground);
  }
  if (pen.background >= 0 && pen.background != at.pen.background) {
    out += withParameters(caps_.setBackground, pen.background);
  }
  at.pen = pen;
}

bool FrameWriter::writable(int row, int column) const {
  // Writing the bottom-right cell of a terminal that wraps at once would scroll the screen.
  return !(caps_.autoMargins && !caps_.lastColumnHolds && row == rows_ - 1 &&
           column == columns_ - 1);
}

void FrameWriter::writeCell(std::string& out, Position& at, int row, int column,
                            const Cell& cell) const {
  setPen(out, at, penOf(cell));
  out += glyphs_[cell.byte];
  at.row = row;
  at.column = column + 1;
  // After the last column terminals disagree on where the cursor is.
  at.known = at.column < columns_;
}

std::string FrameWriter::horizontalMove(int from, int to) const {
  if (from == to) return {};
  std::optional<std::string> best;
  if (to < from) {
    if (auto left = steps(caps_.left, caps_.leftBy, from - to)) keepShorter(best, *left);
  } else if (auto right = steps(caps_.right, caps_.rightBy, to - from)) {
    keepShorter(best, *right);
  }
  // From the row's start, only where that can be shorter than what is known already.
  if (!caps_.carriageReturn.empty() &&
      (!best || best->size() > caps_.carriageReturn.size() + (to == 0 ? 0 : 1))) {
    if (to == 0) {
      keepShorter(best, caps_.carriageReturn);
    } else if (auto right = steps(caps_.right, caps_.rightBy, to)) {
      keepShorter(best, caps_.carriageReturn + *right);
    }
  }
  if (!best || best->size() > 3) keepShorter(best, withParameters(caps_.columnAddress, to));
  return best.value_or(std::string());
}

std::string FrameWriter::verticalMove(int from, int to) const {
  if (from == to) return {};
  std::optional<std::string> best =
      to < from ? steps(caps_.up, caps_.upBy, from - to) : steps(caps_.down, caps_.downBy, to - from);
  if (!best || best->size() > 3) keepShorter(best, withParameters(caps_.rowAddress, to));
  return best.value_or(std::string());
}

std::string FrameWriter::shortestMove(const Position& at, int row, int column) const {
  std::optional<std::string> best;
  if (at.known) {
    const std::string horizontal = horizontalMove(at.column, column);
    if (at.row == row) {
      keepShorter(best, horizontal);
    } else {
      const std::string vertical = verticalMove(at.row, row);
      if (!vertical.empty() && (!horizontal.empty() || at.column == column)) {
        keepShorter(best, vertical + horizontal);
      }
    }
  }
  if (row == 0 && column == 0) keepShorter(best, caps_.cursorHome);
  if (!best || best->size() > 3) keepShorter(best, withParameters(caps_.cursorAddress, row, column));
  return best.value_or(std::string());
}

void FrameWriter::moveTo(std::string& out, Position& at, int row, int column,
                         const Grid& shown) const {
  if (at.known && at.row == row && at.column == column) return;
  // Without msgr a move must not happen with attributes on.
  if (!caps_.movesKeepAttributes && at.penKnown && (at.pen.bold || at.pen.marked)) {
    out += caps_.attributesOff;
    at.pen = {unknownColour, unknownColour, false, false};
  }
  std::string move = shortestMove(at, row, column);
  // A few cells to the right on the same row: writing them again as they are shown may be
  // shorter than any move.
  const int gridRow = row - originRow();
  const int firstGap = at.column - originColumn();
  if (at.known && at.row == row && column > at.column && column - at.column <= longestRewrite &&
      firstGap >= 0 && gridRow >= 0 && gridRow < screenRows) {
    Position trial = at;
    std::string rewrite;
    for (int c = at.column; c < column && rewrite.size() < move.size(); ++c) {
      writeCell(rewrite, trial, row, c, shown[gridRow][c - originColumn()]);
    }
    if (rewrite.size() < move.size() && trial.known && trial.column == column) {
      out += rewrite;
      at = trial;
      return;
    }
  }
  out += move;
  at.row = row;
  at.column = column;
  at.known = true;
}

std::string FrameWriter::redraw(const Grid& grid) {
  std::string out;
  at_ = {};
  out += caps_.attributesOff;
  if (caps_.depth != ColorDepth::none) out += caps_.coloursOff;
  at_.pen = {unknownColour, unknownColour, false, false};
  at_.penKnown = true;
  if (!caps_.clearScreen.empty()) {
    out += caps_.clearScreen;
  } else {
    out += withParameters(caps_.cursorAddress, 0, 0) + caps_.clearToEnd;
  }
  at_.row = 0;
  at_.column = 0;
  at_.known = true;
  if (!fits()) {
    const std::string notice = sizeNotice(columns_, rows_);
    out += notice;
    at_.column = static_cast<int>(notice.size());
    at_.known = at_.column < columns_;
    return out;
  }
  for (int row = 0; row < screenRows; ++row) {
    for (int column = 0; column < screenColumns; ++column) {
      const int r = originRow() + row;
      const int c = originColumn() + column;
      if (!writable(r, c)) continue;
      moveTo(out, at_, r, c, grid);
      writeCell(out, at_, r, c, grid[row][column]);
    }
  }
  return out;
}

std::string FrameWriter::update(Grid& shown, const Grid& next,
                                const std::bitset<screenRows>& rows) {
  std::string out;
  for (int row = 0; row < screenRows; ++row) {
    if (!rows[row]) continue;
    for (int column = 0; column < screenColumns; ++column) {
      const Cell& cell = next[row][column];
      Cell& was = shown[row][column];
      if (cell == was) continue;
      // A blank's foreground cannot be seen: a restart that clears in other colours and draws
      // the same screen again sends nothing.
      if (cell.byte == ' ' && was.byte == ' ' && cell.background == was.background &&
          cell.blink == was.blink) {
        continue;
      }
      was = cell;
      const int r = originRow() + row;
      const int c = originColumn() + column;
      if (!fits() || !writable(r, c)) continue;
      moveTo(out, at_, r, c, shown);
      writeCell(out, at_, r, c, cell);
    }
  }
  return out;
}

std::string FrameWriter::leave() {
  std::string out = caps_.attributesOff;
  if (caps_.depth != ColorDepth::none) out += caps_.coloursOff;
  out += withParameters(caps_.cursorAddress, rows_ - 1, 0);
  at_ = {};
  return out;
}

}  // namespace console
