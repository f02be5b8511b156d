#pragma once
// The cursor's moves: the bytes that take the cursor from where it stands to a cell, by the
// shortest of the terminal's own ways of getting there.
//
// Rules:
//  - Rows and columns are the terminal's, counted from 0.
//  - Every way the description has is tried and the shortest in bytes is kept: the absolute move,
//    home, the row and column moves, one step or n steps left, right, up or down, and the carriage
//    return (alone or followed by steps right). A parameterised way is expanded by the terminal
//    database's own formatter, which needs no terminal.
//  - From a place not known, only the moves that name the cell itself (absolute, home) can get
//    there.
//  - Steps up and down stay inside the scroll region, where the terminal stops them at its edges;
//    a move across or outside a region that is not the whole screen names its row instead.
//  - An empty move means the cursor is there already, or the terminal has no way there.
//  - A cursor that cannot be hidden is parked after a frame where it covers nothing: outside the
//    grid where the terminal is larger, else on the grid's last blank cell.
//  - The moves chosen last are remembered by what the choice depends on (where from, the region,
//    where to): a clock second asks for the same one or two moves every second, and choosing one
//    tries every way the terminal has. A new size forgets them, as the whole-screen region changes.
// Pure: the output depends only on the capabilities, the size and the request; no I/O.

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>

#include "console/screen.h"
#include "editions/terminal/terminfo.h"

namespace console::tty {

// The rows that scroll, in terminal rows; unknown until set or reset.
struct Region {
  int top = 0;
  int bottom = 0;
  bool known = false;
  bool operator==(const Region&) const = default;
};

// Whether the region is the whole screen of that many rows.
inline bool fullRegion(const Region& region, int rows) {
  return region.known && region.top == 0 && region.bottom == rows - 1;
}

// A move asked for: from where the cursor stands (fromKnown: as far as the bytes so far tell),
// with the scroll region as it is, to a cell.
struct MoveRequest {
  int fromRow = 0;
  int fromColumn = 0;
  bool fromKnown = false;
  Region region;
  int row = -1;
  int column = -1;
  bool operator==(const MoveRequest&) const = default;
};

// Keeps the shorter of the two; an empty candidate means "no such way".
void keepShorter(std::optional<std::string>& best, std::string candidate);

class CursorMoves {
 public:
  // The terminal's size tells the whole-screen region and where to park.
  CursorMoves(const TerminalCapabilities& capabilities, int rows, int columns);

  // A new size: the moves remembered are forgotten.
  void setSize(int rows, int columns);

  // The shortest move for the request, remembered: the reference holds until the next move is
  // chosen.
  const std::string& move(const MoveRequest& request) const;
  // The shortest move for the request, chosen afresh.
  std::string shortestMove(const MoveRequest& request) const;
  // The shortest moves along one row or one column, from one column (row) to another.
  std::string horizontalMove(int from, int to) const;
  std::string verticalMove(int from, int to) const;

  struct Place {
    int row = 0;
    int column = 0;
    bool operator==(const Place&) const = default;
  };
  // Where the cursor covers nothing after a frame, with the terminal showing `shown` (its bytes
  // that show as a blank marked in `blankBytes`) from terminal row `originRow` on (negative where
  // a short terminal leaves the grid's first rows off); none where the cursor hides.
  std::optional<Place> parkingPlace(const Grid& shown, const std::bitset<256>& blankBytes,
                                    int originRow = 0) const;

 private:
  bool verticalStepsAllowed(const Region& region, int from, int to) const;
  const std::string& rememberMove(const MoveRequest& request) const;

  std::string cursorAddress_;
  std::string columnAddress_;
  std::string rowAddress_;
  std::string cursorHome_;
  std::string carriageReturn_;
  std::string left_, right_, up_, down_;
  std::string leftBy_, rightBy_, upBy_, downBy_;
  bool cursorHides_;
  int rows_;
  int columns_;

  struct RememberedMove {
    MoveRequest request;
    std::string move;
  };
  mutable std::array<RememberedMove, 4> remembered_;
  mutable std::size_t nextRemembered_ = 0;
};

}  // namespace console::tty
