// Cursor moves from a table: where the cursor stands (or that it is not known), the scroll region,
// the cell to reach and the terminal's moves, and the bytes expected. Each case is asked twice, so
// the remembered move must be the one chosen afresh. Rows and columns count from 0 on a 25-row
// terminal; the strings are those of a 256-colour xterm's description, or fewer of them.

#include "editions/terminal/cursor_moves.h"

#include <gtest/gtest.h>

#include <bitset>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/infocmp_description.h"

namespace console::tty {
namespace {

TerminalCapabilities everyMove() {
  return testing_support::infocmpCapabilities(testing_support::xterm256colorDescription);
}

// The absolute move alone.
TerminalCapabilities absoluteOnly() {
  const TerminalCapabilities every = everyMove();
  TerminalCapabilities caps;
  caps.cursorAddress = every.cursorAddress;
  return caps;
}

// One-cell steps, no n-cell ones, no row or column moves.
TerminalCapabilities oneStepsOnly() {
  TerminalCapabilities caps = everyMove();
  caps.columnAddress.clear();
  caps.rowAddress.clear();
  caps.leftBy.clear();
  caps.rightBy.clear();
  caps.upBy.clear();
  caps.downBy.clear();
  return caps;
}

const Region wholeScreen{0, 24, true};
const Region window{5, 20, true};
const Region unknownRegion{};

struct From {
  int row;
  int column;
  bool known = true;
};
const From nowhere{0, 0, false};

struct Case {
  std::string name;
  TerminalCapabilities caps;
  From from;
  Region region;
  int row;
  int column;
  std::string expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<Case> cases = {
    // Not known where the cursor stands: only the moves that name the cell.
    {"NowhereKnownTakesTheAbsoluteMove", everyMove(), nowhere, wholeScreen, 2, 10, "\x1b[3;11H"},
    {"NowhereKnownToTheTopLeftGoesHome", everyMove(), nowhere, wholeScreen, 0, 0, "\x1b[H"},
    {"AlreadyThereIsNoMove", everyMove(), {3, 5}, wholeScreen, 3, 5, ""},

    // Along the row: one-cell steps while they are shorter, then n steps, the carriage return,
    // the column move.
    {"OneLeftIsABackspace", everyMove(), {3, 5}, wholeScreen, 3, 4, "\b"},
    {"ThreeLeftAreThreeBackspaces", everyMove(), {3, 5}, wholeScreen, 3, 2, "\b\b\b"},
    {"FiveLeftAreOneCountedStep", everyMove(), {3, 10}, wholeScreen, 3, 5, "\x1b[5D"},
    {"OneRightIsOneStep", everyMove(), {3, 5}, wholeScreen, 3, 6, "\x1b[C"},
    {"TwoRightAreOneCountedStep", everyMove(), {3, 5}, wholeScreen, 3, 7, "\x1b[2C"},
    {"TheRowsStartIsACarriageReturn", everyMove(), {3, 40}, wholeScreen, 3, 0, "\r"},
    {"NearTheRowsStartAReturnAndAStep", everyMove(), {3, 40}, wholeScreen, 3, 1, "\r\x1b[C"},
    {"FarRightIsCountedSteps", everyMove(), {3, 2}, wholeScreen, 3, 70, "\x1b[68C"},
    {"FarLeftIsTheColumnMove", everyMove(), {3, 79}, wholeScreen, 3, 5, "\x1b[6G"},

    // Between rows: steps up and down, then the column.
    {"OneDownIsALineFeed", everyMove(), {5, 40}, wholeScreen, 6, 40, "\n"},
    {"TwoUpAreOneCountedStep", everyMove(), {5, 40}, wholeScreen, 3, 40, "\x1b[2A"},
    {"NextRowsStartIsFeedAndReturn", everyMove(), {5, 40}, wholeScreen, 6, 0, "\n\r"},
    {"FarDownIsCountedSteps", everyMove(), {0, 7}, wholeScreen, 20, 7, "\x1b[20B"},
    {"FarUpIsTheRowMove", everyMove(), {20, 7}, wholeScreen, 2, 7, "\x1b[3d"},
    {"RowAndColumnBeatenByTheAbsoluteMove", everyMove(), {0, 70}, wholeScreen, 20, 7, "\x1b[21;8H"},

    // A scroll region that is not the whole screen stops steps at its edges.
    {"StepsInsideTheRegion", everyMove(), {10, 3}, window, 12, 3, "\n\n"},
    {"OutOfTheRegionByTheRowMove", everyMove(), {10, 3}, window, 22, 3, "\x1b[23d"},
    {"IntoTheRegionByTheRowMove", everyMove(), {2, 3}, window, 6, 3, "\x1b[7d"},
    {"RegionNotKnownByTheRowMove", everyMove(), {10, 3}, unknownRegion, 11, 3, "\x1b[12d"},
    {"WithoutARowMoveAcrossTheRegionAbsolute",
     oneStepsOnly(),
     {10, 3},
     window,
     22,
     3,
     "\x1b[23;4H"},

    // Terminals with fewer moves.
    {"OnlyTheAbsoluteMove", absoluteOnly(), {1, 1}, wholeScreen, 1, 2, "\x1b[2;3H"},
    {"OnlyTheAbsoluteMoveEvenHome", absoluteOnly(), nowhere, wholeScreen, 0, 0, "\x1b[1;1H"},
    {"FiveBackspacesBeatTheAbsoluteMove",
     oneStepsOnly(),
     {0, 40},
     wholeScreen,
     0,
     35,
     "\b\b\b\b\b"},
    {"ManyStepsGiveWayToTheAbsoluteMove", oneStepsOnly(), {0, 0}, wholeScreen, 0, 20, "\x1b[1;21H"},
};

class CursorMovesTable : public testing::TestWithParam<Case> {};

TEST_P(CursorMovesTable, TakesTheShortestMove) {
  const Case& c = GetParam();
  const CursorMoves moves(c.caps, 25, 80);
  const MoveRequest request{c.from.row, c.from.column, c.from.known, c.region, c.row, c.column};
  EXPECT_EQ(moves.move(request), c.expected);
  EXPECT_EQ(moves.move(request), c.expected) << "remembered";
  EXPECT_EQ(moves.shortestMove(request), c.expected) << "afresh";
}

INSTANTIATE_TEST_SUITE_P(Moves, CursorMovesTable, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) {
                           return param.param.name;
                         });

// What a move is remembered by includes where from, whether that is known, and the region: the
// same target asked for in each way in turn gets each its own move.
TEST(CursorMoves, WhatAMoveDependsOnIsPartOfWhatIsRemembered) {
  const CursorMoves moves(everyMove(), 25, 80);
  const Region upperWindow{0, 11, true};
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(moves.move({10, 3, true, window, 12, 3}), "\n\n");
    EXPECT_EQ(moves.move({10, 3, true, upperWindow, 12, 3}), "\x1b[13d");
    EXPECT_EQ(moves.move({10, 3, false, window, 12, 3}), "\x1b[13;4H");
    EXPECT_EQ(moves.move({11, 3, true, window, 12, 3}), "\n");
    EXPECT_EQ(moves.move({10, 4, true, window, 12, 3}), "\n\n\b");
  }
}

// More requests than the moves remembered, in turn and again: each still gets its own move.
TEST(CursorMoves, ManyRequestsEachGetTheirOwnMove) {
  const CursorMoves moves(everyMove(), 25, 80);
  for (int round = 0; round < 2; ++round) {
    for (int column = 0; column < 10; ++column) {
      const MoveRequest request{3, 40, true, wholeScreen, 3, column};
      EXPECT_EQ(moves.move(request), moves.shortestMove(request)) << column;
    }
  }
}

struct ParkingCase {
  std::string name;
  bool cursorHides;
  int rows;
  int columns;
  std::vector<int> fullRows;               // rows whose every cell shows a character
  std::vector<CursorMoves::Place> filled;  // and single cells that do
  std::optional<CursorMoves::Place> expected;
};

void PrintTo(const ParkingCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<ParkingCase> parkingCases = {
    {"AHiddenCursorIsNotParked", true, 25, 80, {}, {}, std::nullopt},
    {"OnTheLastCellWhenItIsBlank", false, 25, 80, {}, {{0, 0}}, CursorMoves::Place{24, 79}},
    {"OnTheLastBlankCell", false, 25, 80, {}, {{24, 79}, {24, 78}}, CursorMoves::Place{24, 77}},
    {"OnTheRowAboveWhenTheLastIsFull", false, 25, 80, {24}, {{23, 79}}, CursorMoves::Place{23, 78}},
    {"InTheTerminalsCornerWhenNoneIsBlank",
     false,
     25,
     80,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
     {},
     CursorMoves::Place{24, 79}},
    {"OutsideTheGridOnALargerTerminal", false, 30, 100, {}, {{24, 79}}, CursorMoves::Place{29, 99}},
};

class CursorParking : public testing::TestWithParam<ParkingCase> {};

TEST_P(CursorParking, CoversNothing) {
  const ParkingCase& c = GetParam();
  TerminalCapabilities caps = everyMove();
  caps.cursorHides = c.cursorHides;
  const CursorMoves moves(caps, c.rows, c.columns);
  Grid shown{};
  for (const int row : c.fullRows) {
    for (Cell& cell : shown[row]) cell.byte = 'x';
  }
  for (const auto& place : c.filled) shown[place.row][place.column].byte = 'x';
  std::bitset<256> blankBytes;
  blankBytes[' '] = true;
  EXPECT_EQ(moves.parkingPlace(shown, blankBytes), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Parking, CursorParking, testing::ValuesIn(parkingCases),
                         [](const testing::TestParamInfo<ParkingCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace console::tty
