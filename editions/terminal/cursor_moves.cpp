// The cursor's moves. Each candidate way is built in full and measured; a way the terminal lacks
// comes out empty and is passed over.

#include "editions/terminal/cursor_moves.h"

#include <utility>

#include "runtime/idle_path.h"

namespace console::tty {
namespace {

// Beyond this many, one-step moves never beat the terminal's n-step ones.
constexpr int longestRepeat = 16;

std::string repeated(const std::string& step, int times) {
  if (step.empty() || times > longestRepeat) return {};
  std::string out;
  for (int i = 0; i < times; ++i) out += step;
  return out;
}

// The steps of `by` or `step` that move n cells one way, whichever is shorter.
std::optional<std::string> steps(const std::string& step, const std::string& by, int n) {
  std::optional<std::string> best;
  keepShorter(best, repeated(step, n));
  if (!best || best->size() > 3) keepShorter(best, withParameters(by, n));
  return best;
}

}  // namespace

void keepShorter(std::optional<std::string>& best, std::string candidate) {
  if (candidate.empty()) return;
  if (!best || candidate.size() < best->size()) best = std::move(candidate);
}

CursorMoves::CursorMoves(const TerminalCapabilities& capabilities, int rows, int columns)
    : cursorAddress_(capabilities.cursorAddress),
      columnAddress_(capabilities.columnAddress),
      rowAddress_(capabilities.rowAddress),
      cursorHome_(capabilities.cursorHome),
      carriageReturn_(capabilities.carriageReturn),
      left_(capabilities.left),
      right_(capabilities.right),
      up_(capabilities.up),
      down_(capabilities.down),
      leftBy_(capabilities.leftBy),
      rightBy_(capabilities.rightBy),
      upBy_(capabilities.upBy),
      downBy_(capabilities.downBy),
      cursorHides_(capabilities.cursorHides),
      rows_(rows),
      columns_(columns) {}

void CursorMoves::setSize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // A move's choice depends on the whole-screen region: none chosen before still holds.
  remembered_ = {};
}

std::string CursorMoves::horizontalMove(int from, int to) const {
  if (from == to) return {};
  std::optional<std::string> best;
  if (to < from) {
    if (auto left = steps(left_, leftBy_, from - to)) keepShorter(best, *left);
  } else if (auto right = steps(right_, rightBy_, to - from)) {
    keepShorter(best, *right);
  }
  // From the row's start, only where that can be shorter than what is known already.
  if (!carriageReturn_.empty() &&
      (!best || best->size() > carriageReturn_.size() + (to == 0 ? 0 : 1))) {
    if (to == 0) {
      keepShorter(best, carriageReturn_);
    } else if (auto right = steps(right_, rightBy_, to)) {
      keepShorter(best, carriageReturn_ + *right);
    }
  }
  if (!best || best->size() > 3) keepShorter(best, withParameters(columnAddress_, to));
  return best.value_or(std::string());
}

std::string CursorMoves::verticalMove(int from, int to) const {
  if (from == to) return {};
  std::optional<std::string> best =
      to < from ? steps(up_, upBy_, from - to) : steps(down_, downBy_, to - from);
  if (!best || best->size() > 3) keepShorter(best, withParameters(rowAddress_, to));
  return best.value_or(std::string());
}

bool CursorMoves::verticalStepsAllowed(const Region& region, int from, int to) const {
  // Steps up and down stop at the region's edges, and a line feed at its bottom scrolls it.
  if (fullRegion(region, rows_)) return true;
  if (!region.known) return false;
  const auto inside = [&](int row) { return row >= region.top && row <= region.bottom; };
  return inside(from) && inside(to);
}

std::string CursorMoves::shortestMove(const MoveRequest& request) const {
  const int row = request.row;
  const int column = request.column;
  if (request.fromKnown && request.fromRow == row && request.fromColumn == column) return {};
  std::optional<std::string> best;
  if (request.fromKnown) {
    const std::string horizontal = horizontalMove(request.fromColumn, column);
    if (request.fromRow == row) {
      keepShorter(best, horizontal);
    } else {
      std::string vertical;
      if (verticalStepsAllowed(request.region, request.fromRow, row)) {
        vertical = verticalMove(request.fromRow, row);
      } else {
        vertical = withParameters(rowAddress_, row);
      }
      if (!vertical.empty() && (!horizontal.empty() || request.fromColumn == column)) {
        keepShorter(best, vertical + horizontal);
      }
    }
  }
  if (row == 0 && column == 0) keepShorter(best, cursorHome_);
  if (!best || best->size() > 3) keepShorter(best, withParameters(cursorAddress_, row, column));
  return best.value_or(std::string());
}

ORVELIND_IDLE_PATH const std::string& CursorMoves::move(const MoveRequest& request) const {
  for (const RememberedMove& kept : remembered_) {
    if (kept.request == request) return kept.move;
  }
  return rememberMove(request);
}

// A clock second finds its moves remembered.
ORVELIND_OFF_IDLE_PATH const std::string& CursorMoves::rememberMove(
    const MoveRequest& request) const {
  RememberedMove& slot = remembered_[nextRemembered_];
  nextRemembered_ = (nextRemembered_ + 1) % remembered_.size();
  slot = {request, shortestMove(request)};
  return slot.move;
}

ORVELIND_IDLE_PATH std::optional<CursorMoves::Place> CursorMoves::parkingPlace(
    const Grid& shown, const std::bitset<256>& blankBytes, int originRow) const {
  if (cursorHides_) return std::nullopt;
  // Outside the grid where the terminal has room beside or below it.
  if (rows_ > screenRows || columns_ != screenColumns) return Place{rows_ - 1, columns_ - 1};
  for (int row = screenRows - 1; row >= 0; --row) {
    const int terminalRow = originRow + row;
    if (terminalRow < 0 || terminalRow >= rows_) continue;
    for (int column = screenColumns - 1; column >= 0; --column) {
      if (blankBytes[shown[row][column].byte]) return Place{terminalRow, column};
    }
  }
  return Place{rows_ - 1, columns_ - 1};
}

}  // namespace console::tty
