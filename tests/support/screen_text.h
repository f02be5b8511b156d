#pragma once
// The one way tests write an expected screen, for the simulated console and the real terminal
// alike: each row as its text, with the trailing blanks cut, and under it a row of colour marks,
// one per cell. A failure prints the screen in the same form, ready to paste as the expectation.
//
// Colour marks, by the PC foreground colour of each cell that is not a blank:
//   steady    0 1 2 3 4 5 6 7 8 9 a b c d e f
//   blinking  ! @ # $ % ^ & * ( ) A B C D E F   (the shifted digit, the letter in capitals)
// A blank cell's mark is a blank; a colour the reader cannot name is '?'. An expected row whose
// marks are empty has its colours unchecked.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct ShownRow {
  int row = 0;
  std::string text;
  std::string marks;
  bool operator==(const ShownRow&) const = default;
};

using ScreenRows = std::vector<ShownRow>;

// The mark of a cell with that foreground (0-15), blinking or not.
char colourMark(int foreground, bool blink);
// The marks of a text written in one colour: its characters marked, its blanks blank.
std::string paint(const std::string& text, char mark);
// Text and marks with the trailing blanks cut.
ShownRow trimmed(ShownRow row);
// The rows with every colour mark put through `mapper` (blanks stay blank): the same screen as a
// terminal shows it that has fewer colours, or none ('?').
ScreenRows withMarks(ScreenRows rows, const std::function<char(char)>& mapper);
// The row as a line of C++ to paste into a ScreenRows expectation.
std::string pasteForm(const ShownRow& row);

// Whether a shown row is the expected one, both with their trailing blanks cut; an expected row
// without marks has its colours unchecked.
bool rowIs(const ShownRow& shown, const ShownRow& expected);

// Compares the expected rows with what `shown` gives for each row; on a mismatch the message
// holds, for every wrong row, the expected and the shown row in paste form, then the whole
// screen in that form.
::testing::AssertionResult rowsMatch(const std::function<ShownRow(int)>& shown, int rowCount,
                                     const ScreenRows& expected);

// Each row of the screen that `shown` gives, in paste form, for failure messages.
std::string pasteScreen(const std::function<ShownRow(int)>& shown, int rowCount);

}  // namespace testing_support
