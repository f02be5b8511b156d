// The text screen: where the cursor ends after each write, what a line end scrolls, which rows a
// clear touches, which arguments are refused, and which rows are marked changed. Rows and columns
// count from 1. Expected screens are written in the tests' one screen form (text rows and colour
// marks, tests/support/screen_text.h); where a test labels every row with one letter, as one
// letter a row from row 1 to row 25. What that form leaves out, the backgrounds and the colours a
// blank holds, is checked cell by cell.

#include "console/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/fatal_error.h"
#include "tests/support/console_screen_text.h"
#include "tests/support/expected_rows.h"

namespace console {
// GoogleTest finds this printer through the namespace of its argument, so it has to stay in
// `console` beside `Cell`; in the anonymous namespace below, failures would fall back to another
// way of printing the cell. `int{...}` makes the colours print as numbers even where a field is a
// character-sized type.
void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "'" << static_cast<char>(cell.byte) << "' fg " << int{cell.foreground} << " bg "
       << int{cell.background} << (cell.blink ? " blink" : "");
}
}  // namespace console

namespace {

using console::Cell;
using console::Screen;
using testing_support::at;
using testing_support::paint;
using testing_support::ScreenRows;
using testing_support::screenShows;
using testing_support::ShownRow;

// Rows from `first` on with these texts, in 7 on 0 as a fresh screen writes.
ScreenRows plainRows(int first, const std::vector<std::string>& texts) {
  // `first` is a by-value copy that steps on after each text, so `plainRows(5, {"a", "b"})`
  // describes rows 5 and 6. An empty text stands for a blank row, which is how tests assert that a
  // neighbouring row stayed empty.
  ScreenRows rows;
  for (const std::string& text : texts) rows.push_back({first++, text, paint(text, '7')});
  return rows;
}

// Each row filled with its own letter, row 1 'A' to row 25 'Y', in 7 on 0.
void labelRows(Screen& screen) {
  // Call this before a test sets a narrower viewport: `setCursor` refuses rows outside the
  // viewport other than row 25. Exactly 80 bytes go into a row, so the cursor rests just past
  // column 80 and the next `setCursor` drops the pending wrap. One byte more on row 24 would
  // scroll the labels.
  for (int row = 1; row <= console::screenRows; ++row) {
    screen.setCursor(row, 1);
    screen.printText(std::string(console::screenColumns, static_cast<char>('A' + row - 1)));
  }
}

// The labelled screen after an operation: each row's letter across the row, a blank for a blank
// row.
ScreenRows labelled(const std::string& letters) {
  // `letters` must hold at least 25 characters, one for each row from row 1, because the index
  // below is not checked.
  ScreenRows rows;
  for (int row = 1; row <= console::screenRows; ++row) {
    const char letter = letters[static_cast<std::size_t>(row - 1)];
    // `plainRows` gives a list of one row here, hence the `[0]`. A space becomes an empty text, so
    // a row's background and the colours of its blanks need a separate `coloursAre` check.
    rows.push_back(
        plainRows(row, {letter == ' ' ? "" : std::string(console::screenColumns, letter)})[0]);
  }
  return rows;
}

// The rows with one of them replaced.
ScreenRows with(ScreenRows rows, const ShownRow& replacement) {
  // `rows` is a copy, so the caller's list stays as it was. If no row has the replacement's
  // number, the list comes back unchanged and nothing reports it.
  for (ShownRow& row : rows) {
    if (row.row == replacement.row) row = replacement;
  }
  return rows;
}

// `blink` defaults to false, so `{7, 0}` means steady 7 on 0, and a cell that blinks unexpectedly
// fails the comparison.
struct Colours {
  int foreground;
  int background;
  bool blink = false;
};

// Every cell of the row from column `first` to `last` in those colours, whatever its byte.
::testing::AssertionResult coloursAre(const Screen& screen, int row, int first, int last,
                                      const Colours& expected) {
  // Both ends are included and columns count from 1. The check stops at the first cell that
  // differs and reports that one, so a failure message names the leftmost mismatch.
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.cell(row, column);
    if (cell.foreground != expected.foreground || cell.background != expected.background ||
        cell.blink != expected.blink) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << column << " holds " << ::testing::PrintToString(cell)
             << ", expected fg " << expected.foreground << " bg " << expected.background
             << (expected.blink ? " blink" : "");
    }
  }
  return ::testing::AssertionSuccess();
}
::testing::AssertionResult coloursAre(const Screen& screen, int row, const Colours& expected) {
  return coloursAre(screen, row, 1, console::screenColumns, expected);
}

// Bits count from 0 and rows from 1: bits 1 and 2 come out as "2 3". No changes give an empty
// string.
std::string changedRowList(const Screen& screen) {
  std::string result;
  for (int row = 1; row <= console::screenRows; ++row) {
    if (!screen.changedRows().test(static_cast<std::size_t>(row - 1))) continue;
    if (!result.empty()) result += " ";
    result += std::to_string(row);
  }
  return result;
}

// Each marked row with the columns marked in it, "3:76-77 10:1-1", counted from 1.
std::string changedCellList(const Screen& screen) {
  std::string result;
  for (std::size_t index = 0; index < console::screenRows; ++index) {
    const console::ChangedColumns& span = screen.changedColumns()[index];
    const bool marked = screen.changedRows().test(index);
    // A span whose first column lies beyond its last is empty. A row that has a span but no mark
    // is still listed, with "unmarked", so a disagreement between the two records shows up in the
    // string a test compares instead of being passed over.
    if (!marked && span.first > span.last) continue;
    if (!result.empty()) result += " ";
    // Spans are stored from 0 and shown from 1: index 2 with the span 76 to 76 reads "3:77-77".
    result += std::to_string(index + 1) + (marked ? ":" : " unmarked:") +
              std::to_string(span.first + 1) + "-" + std::to_string(span.last + 1);
  }
  return result;
}

// The column can be 81: a byte has been written in column 80 and the wrap to the next row has not
// happened yet.
struct Position {
  int row;
  int column;
  bool operator==(const Position&) const = default;
};

// Makes a failed comparison read "(5,81)" instead of a dump of the struct's bytes.
void PrintTo(const Position& p, std::ostream* os) {
  *os << "(" << p.row << "," << p.column << ")";
}

Position cursorOf(const Screen& screen) {
  return {screen.cursorRow(), screen.cursorColumn()};
}

// Runs the operation, expects the refusal, and returns which operation it named.
std::string refusal(const std::function<void()>& operation) {
  // Just `FatalError` is caught, so another exception type ends the test as a failure. The message
  // check is non-fatal and the operation's name is still returned. If nothing is thrown, the empty
  // string also fails the caller's comparison, so the failure appears with that case's label.
  try {
    operation();
  } catch (const runtime::FatalError& error) {
    EXPECT_EQ(error.message(), "Illegal function call");
    return error.where();
  }
  ADD_FAILURE() << "not refused";
  return "";
}

// The length of this text is what the fit cases count on; its distinct digits also show if a part
// is lost or moved.
const std::string ten = "0123456789";
// The parentheses matter: with braces this would be a two-character string, not 80 spaces.
const std::string blankRow(80, ' ');

// A fresh screen's viewport ends at row 24, while `resetViewport` gives 1 to 25, so the two states
// are not interchangeable. With all rows marked over columns 0 to 79, the first frame draws the
// whole screen.
TEST(ScreenStart, BlankGridSevenOnZeroCursorHomeViewportAboveRow25AllRowsToDraw) {
  const Screen screen;
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.rowText(row), blankRow) << "row " << row;
    EXPECT_TRUE(coloursAre(screen, row, {7, 0}));
  }
  EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
  EXPECT_EQ(screen.viewport(), (console::Viewport{1, 24}));
  EXPECT_EQ(screen.colors(), (console::ColorPair{7, 0}));
  EXPECT_TRUE(screen.changedRows().all());
  for (const console::ChangedColumns& span : screen.changedColumns()) {
    EXPECT_EQ(span.first, 0);
    EXPECT_EQ(span.last, 79);
  }
}

TEST(ScreenStart, TextModeAndWidth80ChangeNothingOtherWidthsAreRefused) {
  Screen screen;
  screen.setColors(14);
  screen.setViewport(7, 21);
  screen.printText("abc");
  // The copy is taken after colours, viewport and cursor have all left their start values, so a
  // call that reset one of them would be noticed. The cursor is at (7,4): `setViewport` put it at
  // (7,1) and "abc" took three columns.
  const Screen before = screen;
  screen.setTextMode();
  screen.setScreenWidth(80);
  EXPECT_TRUE(screen.grid() == before.grid());
  EXPECT_EQ(cursorOf(screen), (Position{7, 4}));
  EXPECT_EQ(screen.viewport(), (console::Viewport{7, 21}));
  EXPECT_EQ(screen.colors(), (console::ColorPair{14, 0}));
  for (const int width : {40, 0, 81}) {
    EXPECT_EQ(refusal([&] { screen.setScreenWidth(width); }), "setScreenWidth") << width;
  }
}

// The numbers are reduced for the cell, but `colors()` returns them as they were given. For 31 on
// 15, the cell gets 31 mod 16 = 15 with blink, since 31 is at least 16, and background 15 mod 8 =
// 7, while `colors()` still says 31 and 15.
TEST(ScreenColors, WrittenCellsShowForegroundMod16BlinkFrom16AndBackgroundMod8) {
  struct Case {
    int foreground, background;
    Cell shown;
  };
  const std::vector<Case> cases = {
      {7, 0, {'x', 7, 0, false}}, {15, 0, {'x', 15, 0, false}}, {26, 0, {'x', 10, 0, true}},
      {16, 0, {'x', 0, 0, true}}, {31, 15, {'x', 15, 7, true}}, {14, 8, {'x', 14, 0, false}},
      {0, 7, {'x', 0, 7, false}}, {9, 12, {'x', 9, 4, false}},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.setColors(c.foreground, c.background);
    screen.printText("x");
    EXPECT_EQ(screen.cell(1, 1), c.shown) << c.foreground << " on " << c.background;
    EXPECT_EQ(screen.colors(), (console::ColorPair{c.foreground, c.background}));
  }
}

TEST(ScreenColors, ForegroundAloneKeepsTheBackgroundAndCellsOnScreenKeepTheirColours) {
  Screen screen;
  screen.setColors(26, 0);
  screen.printText("right");
  screen.setColors(15);
  screen.printText("next");
  // "A" marks the blinking 10 that comes from 26, and "f" the steady 15. The marks say nothing of
  // backgrounds or of the unwritten blanks, so the three checks after this cover those, the last
  // one showing that cells beyond the text keep 7 on 0.
  EXPECT_TRUE(screenShows(screen, {{1, "rightnext", "AAAAAffff"}}));
  EXPECT_TRUE(coloursAre(screen, 1, 1, 5, {10, 0, true}));
  EXPECT_TRUE(coloursAre(screen, 1, 6, 9, {15, 0}));
  EXPECT_TRUE(coloursAre(screen, 1, 10, 80, {7, 0}));

  // The background must be non-zero here; with 0, keeping it and resetting it would look the same.
  screen.setColors(14, 3);
  screen.setColors(9);
  EXPECT_EQ(screen.colors(), (console::ColorPair{9, 3}));
}

TEST(ScreenColors, OutOfRangeNumbersAreRefusedAndTheColoursStay) {
  struct Case {
    int foreground;
    int background;  // -100: the one-argument form
  };
  // The marker -100 has to differ from the values under test, because -1 is itself a background to
  // be refused. In {99, 99} both numbers are out of range.
  const std::vector<Case> cases = {{32, -100}, {-1, -100}, {32, 0}, {-1, 0},
                                   {7, 16},    {7, -1},    {99, 99}};
  for (const Case& c : cases) {
    Screen screen;
    // Both numbers differ from the start colours 7 and 0, so a refused call that changed one of
    // them, or reset them, would show.
    screen.setColors(14, 2);
    const std::string where = refusal([&] {
      if (c.background == -100) {
        screen.setColors(c.foreground);
      } else {
        screen.setColors(c.foreground, c.background);
      }
    });
    EXPECT_EQ(where, "setColors") << c.foreground << " on " << c.background;
    EXPECT_EQ(screen.colors(), (console::ColorPair{14, 2}))
        << c.foreground << " on " << c.background;
  }
  // The limits themselves are accepted: 31 and 15 at the top, 0 and 0 at the bottom.
  Screen screen;
  screen.setColors(31, 15);
  screen.setColors(0, 0);
  EXPECT_EQ(screen.colors(), (console::ColorPair{0, 0}));
}

TEST(ScreenPrint, BytesAreStoredAsGivenIncludingHighBytes) {
  Screen screen;
  // The hex escape ends at "~" because that is no hex digit; a letter from a to f there would be
  // read into the escape. The checks expect 174 and 232, which a signed 8-bit byte could not hold:
  // 0xae would read as -82.
  screen.printText("\xae\xe8~ ");
  EXPECT_EQ(screen.cell(1, 1).byte, 174);
  EXPECT_EQ(screen.cell(1, 2).byte, 232);
  EXPECT_EQ(screen.cell(1, 3).byte, '~');
}

// The room left is 81 minus the column. At column 72 that is 9, so ten bytes start on row 6; at
// column 71 it is 10, so they stay and leave the cursor at 81. A text already at column 1 does not
// move down, even if longer than a row. From column 30 the 85 bytes move to row 6, fill it, and
// put "tail!" on row 7, with the cursor at (7,6).
TEST(ScreenPrint, TextThatDoesNotFitTheRestOfTheRowStartsOnTheNextRow) {
  struct Case {
    int startColumn;
    std::string text;
    Position cursor;
    std::vector<std::string> rows5to7;
  };
  const std::string eighty(80, 'e');
  const std::string long85 = std::string(80, 'l') + "tail!";
  const std::vector<Case> cases = {
      {75, ten, {6, 11}, {"", ten, ""}},                          // 10 > 81 - 75
      {72, ten, {6, 11}, {"", ten, ""}},                          // 10 > 9
      {71, ten, {5, 81}, {at(71, ten), "", ""}},                  // fits exactly
      {1, ten, {5, 11}, {ten, "", ""}},                           //
      {1, eighty, {5, 81}, {eighty, "", ""}},                     // a full row, no wrap yet
      {1, long85, {6, 6}, {std::string(80, 'l'), "tail!", ""}},   // from column 1: wraps
      {30, long85, {7, 6}, {"", std::string(80, 'l'), "tail!"}},  // moves down, then wraps
      {40, "", {5, 40}, {"", "", ""}},                            // empty text never moves
      {81, "", {5, 81}, {eighty, "", ""}},                        // not even from column 81
      {81, "x", {6, 2}, {eighty, "x", ""}},                       // 1 > 0: next row
  };
  for (const Case& c : cases) {
    Screen screen;
    // `setCursor` refuses column 81, so that state is reached by filling the row. This is why row
    // 5 of the cases starting at 81 is expected to hold the 80 bytes.
    if (c.startColumn == 81) {
      screen.setCursor(5, 1);
      screen.printText(eighty);
    } else {
      screen.setCursor(5, c.startColumn);
    }
    screen.printText(c.text);
    EXPECT_EQ(cursorOf(screen), c.cursor) << c.text.size() << " bytes at " << c.startColumn;
    EXPECT_TRUE(screenShows(screen, plainRows(5, c.rows5to7)))
        << c.text.size() << " bytes at " << c.startColumn;
  }
}

// The wrap pending after column 80 and the line end must not both move the cursor. If they did,
// "after" would land on row 7 and row 6 would be blank.
TEST(ScreenPrint, EightyBytesThenALineEndMoveDownExactlyOneRow) {
  Screen screen;
  screen.setCursor(5, 1);
  screen.printLine(std::string(80, '*'));
  screen.printLine("after");
  EXPECT_TRUE(screenShows(screen, plainRows(5, {std::string(80, '*'), "after", ""})));
  EXPECT_EQ(cursorOf(screen), (Position{7, 1}));

  screen.printLine("");  // a line end alone
  EXPECT_EQ(cursorOf(screen), (Position{8, 1}));
}

// The pending wrap belongs to the cursor's position, so moving the cursor drops it. Row 4 is
// checked too, as a late wrap would show up there.
TEST(ScreenPrint, AfterColumn80ASetCursorElsewhereLeavesNoWrapOnTheOldRow) {
  Screen screen;
  screen.setCursor(3, 71);
  screen.printText(ten);
  EXPECT_EQ(cursorOf(screen), (Position{3, 81}));
  screen.setCursor(10, 5);
  screen.printText("here");
  EXPECT_EQ(cursorOf(screen), (Position{10, 9}));
  EXPECT_TRUE(screenShows(screen, plainRows(3, {at(71, ten), ""})));
  EXPECT_TRUE(screenShows(screen, plainRows(10, {at(5, "here")})));
}

TEST(ScreenPrint, WrappingOnTheViewportBottomScrollsTheViewport) {
  Screen screen;
  labelRows(screen);
  screen.setCursor(24, 1);
  // The 80 bytes replace row 24's label, then "!" needs another row. The scroll lifts the Z row to
  // 23 and opens a blank row 24 for the "!", while row 25 lies outside the viewport and keeps its
  // Y.
  screen.printText(std::string(80, 'Z') + "!");
  EXPECT_TRUE(screenShows(screen, with(labelled("BCDEFGHIJKLMNOPQRSTUVWZ Y"), {24, "!", "7"})));
  EXPECT_EQ(cursorOf(screen), (Position{24, 2}));
}

TEST(ScreenBlankRow, PrintingItAboveTheViewportBottomClearsTheRowAndMovesDown) {
  Screen screen;
  screen.setCursor(22, 1);
  screen.printText("F2 > Scroll and more");
  screen.setColors(14, 1);
  screen.setCursor(22, 1);
  // Spaces are written like other bytes, so they replace the old text and take 14 on 1. They leave
  // the cursor at column 81, and the line end then moves it one row, to 23.
  screen.printLine(blankRow);
  EXPECT_TRUE(screenShows(screen, plainRows(22, {""})));
  EXPECT_TRUE(coloursAre(screen, 22, {14, 1}));
  EXPECT_EQ(cursorOf(screen), (Position{23, 1}));
}

TEST(ScreenBlankRow, PrintingItOnTheViewportBottomScrollsOnlyTheViewport) {
  struct Case {
    int top, bottom;
    std::string after;
  };
  // For 7 to 21, the spaces first replace the U on row 21; the scroll drops G from row 7, shifts
  // the rest up and leaves blanks on rows 20 and 21. In the one-row band 25 to 25 the blanked row
  // itself scrolls away, so a single blank remains.
  const std::vector<Case> cases = {
      // The blanked row moves up with the scroll; a fresh blank row comes in below it.
      {1, 24, "BCDEFGHIJKLMNOPQRSTUVW  Y"},
      {7, 21, "ABCDEFHIJKLMNOPQRST  VWXY"},
      {1, 25, "BCDEFGHIJKLMNOPQRSTUVWX  "},
      {25, 25, "ABCDEFGHIJKLMNOPQRSTUVWX "},
  };
  for (const Case& c : cases) {
    Screen screen;
    labelRows(screen);
    screen.setViewport(c.top, c.bottom);
    screen.setColors(15, 2);
    screen.setCursor(c.bottom, 1);
    screen.printLine(blankRow);
    EXPECT_TRUE(screenShows(screen, labelled(c.after))) << "viewport " << c.top << "-" << c.bottom;
    // The two blank rows get 15 on 2 in different ways: one from the spaces written into it, the
    // other from the fill the scroll uses for the row it opens.
    for (int row = 1; row <= 25; ++row) {  // rows keep their colours as they move
      const bool blank = c.after[static_cast<std::size_t>(row - 1)] == ' ';
      EXPECT_TRUE(coloursAre(screen, row, blank ? Colours{15, 2} : Colours{7, 0}))
          << "viewport " << c.top << "-" << c.bottom << ", row " << row;
    }
    EXPECT_EQ(cursorOf(screen), (Position{c.bottom, 1}));
  }
}

// A line end inside the band moves down one row. On the band's bottom row, or on row 25 below the
// band, it scrolls the band and leaves the cursor on the band's bottom row. The last case is a
// band of one row: the scroll has nowhere to move E, so it is lost.
TEST(ScreenLineEnd, WhereTheCursorGoesAndWhatScrolls) {
  struct Case {
    int top, bottom;  // the viewport
    int row;          // the cursor's row at the line end
    Position cursor;
    std::string after;
  };
  const std::string unchanged = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  const std::vector<Case> cases = {
      {1, 24, 10, {11, 1}, unchanged},
      {1, 24, 23, {24, 1}, unchanged},
      {1, 24, 24, {24, 1}, "BCDEFGHIJKLMNOPQRSTUVWX Y"},
      {1, 24, 25, {24, 1}, "BCDEFGHIJKLMNOPQRSTUVWX Y"},  // row 25 outside: keeps its text
      {1, 25, 24, {25, 1}, unchanged},
      {1, 25, 25, {25, 1}, "BCDEFGHIJKLMNOPQRSTUVWXY "},
      {7, 21, 20, {21, 1}, unchanged},
      {7, 21, 21, {21, 1}, "ABCDEFHIJKLMNOPQRSTU VWXY"},
      {7, 21, 25, {21, 1}, "ABCDEFHIJKLMNOPQRSTU VWXY"},
      {5, 5, 5, {5, 1}, "ABCD FGHIJKLMNOPQRSTUVWXY"},
  };
  for (const Case& c : cases) {
    Screen screen;
    labelRows(screen);
    screen.setViewport(c.top, c.bottom);
    // Starting from column 40 shows that the cursor goes back to column 1 whether or not anything
    // scrolls.
    screen.setCursor(c.row, 40);
    screen.lineEnd();
    const std::string label = "viewport " + std::to_string(c.top) + "-" + std::to_string(c.bottom) +
                              ", row " + std::to_string(c.row);
    EXPECT_EQ(cursorOf(screen), c.cursor) << label;
    EXPECT_TRUE(screenShows(screen, labelled(c.after))) << label;
  }
}

TEST(ScreenLineEnd, Row25BelowTheStartViewportHoldsItsTextThroughLineEnds) {
  Screen screen;
  screen.setCursor(24, 1);
  screen.printText("last viewport row");
  screen.setCursor(25, 1);
  screen.printText("status");
  EXPECT_EQ(cursorOf(screen), (Position{25, 7}));
  // The line end on row 25 scrolls rows 1 to 24, so the text on row 24 moves to 23 and the cursor
  // lands on the emptied row 24. "next" is written there and scrolls once more, which puts the two
  // texts on rows 22 and 23. Row 25 takes part in neither scroll.
  screen.printLine(" line");
  EXPECT_TRUE(screenShows(screen, plainRows(23, {"last viewport row", "", "status line"})));
  EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
  screen.printLine("next");
  EXPECT_TRUE(screenShows(screen, plainRows(22, {"last viewport row", "next", "", "status line"})));
}

TEST(ScreenTab, MovesByWritingSpacesOrEndsTheLineFirst) {
  struct Case {
    int startColumn;  // 81: just after a byte in column 80
    int target;
    Position cursor;  // the cursor starts on row 5
    std::vector<std::string> rows5to6;
  };
  // Rows 5 and 6 start as 80 dots; the tab's spaces show as gaps.
  const std::string dots(80, '.');
  // Both columns are counted from 1 and included: `gap(10, 29)` replaces 20 characters from index
  // 9.
  const auto gap = [&](int from, int to) {
    std::string text = dots;
    text.replace(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1),
                 static_cast<std::size_t>(to - from + 1), ' ');
    return text;
  };
  // The target is settled first: below 1 it is 1, above 80 it is its remainder by 80 with 0 read
  // as 1, and 80 itself stays 80. If the cursor is past that column the line ends, then spaces
  // fill up to the column before it. From column 20, target 95 is 15, so the cursor goes to row 6
  // and 14 spaces are written.
  const std::vector<Case> cases = {
      {38, 38, {5, 38}, {dots, dots}},         // already there: nothing written
      {39, 38, {6, 38}, {dots, gap(1, 37)}},   // past it: next row, 37 spaces
      {10, 30, {5, 30}, {gap(10, 29), dots}},  //
      {1, 0, {5, 1}, {dots, dots}},            // 0 is 1
      {1, -2, {5, 1}, {dots, dots}},           // so is -2
      {5, -2, {6, 1}, {dots, dots}},           // and from column 5 it ends the line
      {1, 81, {5, 1}, {dots, dots}},           // 81 mod 80 = 1
      {10, 81, {6, 1}, {dots, dots}},          //
      {1, 160, {5, 1}, {dots, dots}},          // remainder 0 is 1
      {1, 95, {5, 15}, {gap(1, 14), dots}},    // 95 is 15
      {20, 95, {6, 15}, {dots, gap(1, 14)}},   //
      {1, 80, {5, 80}, {gap(1, 79), dots}},    // no fit check
      {80, 80, {5, 80}, {dots, dots}},         //
      {81, 80, {6, 80}, {dots, gap(1, 79)}},   // column 81 is past every target
      {81, 1, {6, 1}, {dots, dots}},           //
  };
  for (const Case& c : cases) {
    Screen screen;
    for (const int row : {5, 6}) {
      screen.setCursor(row, 1);
      screen.printText(dots);
    }
    screen.setCursor(5, c.startColumn == 81 ? 80 : c.startColumn);
    // This dot goes into column 80 and leaves the cursor at 81 without changing the row, which
    // already holds a dot there.
    if (c.startColumn == 81) screen.printText(".");
    screen.tabTo(c.target);
    const std::string label =
        "tabTo(" + std::to_string(c.target) + ") at column " + std::to_string(c.startColumn);
    EXPECT_EQ(cursorOf(screen), c.cursor) << label;
    EXPECT_TRUE(screenShows(screen, plainRows(5, c.rows5to6))) << label;
  }
}

TEST(ScreenTab, SpacesAreRealWritesInTheCurrentColours) {
  Screen screen;
  screen.printText(std::string(20, 'x'));
  screen.setCursor(1, 5);
  screen.setColors(26, 1);
  // From column 5 to 12 the tab writes seven spaces, in columns 5 to 11; the x in column 12 stays.
  // They carry 26 on 1, shown as blinking 10 on 1, as printed text would.
  screen.tabTo(12);
  EXPECT_TRUE(screenShows(screen, plainRows(1, {"xxxx       xxxxxxxxx"})));
  EXPECT_TRUE(coloursAre(screen, 1, 1, 4, {7, 0}));
  EXPECT_TRUE(coloursAre(screen, 1, 5, 11, {10, 1, true}));
  EXPECT_TRUE(coloursAre(screen, 1, 12, 80, {7, 0}));
}

TEST(ScreenTab, TheMenuLineBuiltFromPieces) {
  Screen screen;
  screen.setCursor(22, 1);
  screen.printText(std::string(80, '.'));
  screen.setCursor(22, 3);
  screen.printText("F2 > Scroll");
  EXPECT_EQ(cursorOf(screen), (Position{22, 14}));  // last byte in column 13
  // The first piece ends in column 13, so this tab fills columns 14 to 29, 16 spaces. The next
  // fills 39 to 59, 21 spaces. The last piece ends in column 68 and its line end writes nothing,
  // so the 12 dots from column 69 on survive.
  screen.tabTo(30);
  screen.printText("F4 > Quiz");
  EXPECT_EQ(cursorOf(screen), (Position{22, 39}));
  screen.tabTo(60);
  screen.printLine("F9 > Quit");
  const std::string menu = "..F2 > Scroll" + std::string(16, ' ') + "F4 > Quiz" +
                           std::string(21, ' ') + "F9 > Quit" + std::string(12, '.');
  EXPECT_TRUE(screenShows(screen, plainRows(22, {menu})));
  EXPECT_EQ(cursorOf(screen), (Position{23, 1}));
}

// Row 25 is allowed whatever the viewport, but rows between the viewport's bottom and 25 are not:
// with 7 to 21, row 25 is accepted and rows 22 and 24 are refused.
TEST(ScreenCursor, RowsInsideTheViewportOrRow25AndColumns1To80) {
  struct Case {
    int top, bottom;
    int row, column;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {1, 24, 1, 1, true},    {1, 24, 24, 80, true}, {1, 24, 25, 1, true},   {1, 24, 0, 1, false},
      {1, 24, -1, 1, false},  {1, 24, 26, 1, false}, {1, 24, 1, 0, false},   {1, 24, 1, 81, false},
      {1, 24, 25, 81, false}, {1, 25, 25, 80, true}, {7, 21, 7, 1, true},    {7, 21, 21, 80, true},
      {7, 21, 25, 1, true},   {7, 21, 3, 26, false}, {7, 21, 6, 1, false},   {7, 21, 22, 1, false},
      {7, 21, 24, 1, false},  {7, 21, 26, 1, false}, {25, 25, 25, 40, true}, {25, 25, 24, 1, false},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.setViewport(c.top, c.bottom);
    // Column 2 sets the starting point apart from the band's home position, so a refused call that
    // moved the cursor home would be noticed.
    screen.setCursor(c.top, 2);
    // A fresh screen has all its rows marked; taking the marks here lets the last check show that
    // moving the cursor marks none.
    screen.takeChanges();
    const std::string label = "viewport " + std::to_string(c.top) + "-" + std::to_string(c.bottom) +
                              ", setCursor(" + std::to_string(c.row) + "," +
                              std::to_string(c.column) + ")";
    if (c.allowed) {
      screen.setCursor(c.row, c.column);
      EXPECT_EQ(cursorOf(screen), (Position{c.row, c.column})) << label;
    } else {
      EXPECT_EQ(refusal([&] { screen.setCursor(c.row, c.column); }), "setCursor") << label;
      EXPECT_EQ(cursorOf(screen), (Position{c.top, 2})) << label;
    }
    EXPECT_TRUE(screen.changedRows().none()) << label;
  }
}

TEST(ScreenViewport, SetViewportMovesTheCursorToItsTopAndClearsNothing) {
  Screen screen;
  labelRows(screen);
  screen.setViewport(7, 21);
  EXPECT_EQ(screen.viewport(), (console::Viewport{7, 21}));
  EXPECT_EQ(cursorOf(screen), (Position{7, 1}));
  EXPECT_TRUE(screenShows(screen, labelled("ABCDEFGHIJKLMNOPQRSTUVWXY")));

  // The viewport becomes the full 25 rows, not the 1 to 24 of a fresh screen, so a line end on row
  // 24 no longer scrolls afterwards.
  screen.resetViewport();
  EXPECT_EQ(screen.viewport(), (console::Viewport{1, 25}));
  EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
  EXPECT_TRUE(screenShows(screen, labelled("ABCDEFGHIJKLMNOPQRSTUVWXY")));
}

TEST(ScreenViewport, BandsOutside1To25OrUpsideDownAreRefused) {
  struct Case {
    int top, bottom;
  };
  const std::vector<Case> refused = {{0, 5}, {-1, 3}, {5, 4}, {1, 26}, {26, 26}, {25, 24}};
  for (const Case& c : refused) {
    Screen screen;
    // The band differs from the start viewport and the cursor is off its top row, so a refused
    // call that changed either of them would be seen.
    screen.setViewport(7, 21);
    screen.setCursor(10, 4);
    EXPECT_EQ(refusal([&] { screen.setViewport(c.top, c.bottom); }), "setViewport")
        << c.top << "-" << c.bottom;
    EXPECT_EQ(screen.viewport(), (console::Viewport{7, 21}));
    EXPECT_EQ(cursorOf(screen), (Position{10, 4}));
  }
  // Top and bottom may be equal, which makes a band of one row, and both may reach the screen's
  // edges.
  const std::vector<Case> allowed = {{1, 1}, {25, 25}, {1, 25}, {12, 12}};
  for (const Case& c : allowed) {
    Screen screen;
    screen.setViewport(c.top, c.bottom);
    EXPECT_EQ(screen.viewport(), (console::Viewport{c.top, c.bottom}));
    EXPECT_EQ(cursorOf(screen), (Position{c.top, 1}));
  }
}

TEST(ScreenClear, ClearsTheViewportAndRow25InTheCurrentColours) {
  struct Case {
    int top, bottom;
    std::string after;
  };
  // Row 25 is cleared even when it lies outside the viewport. With 7 to 21, rows 22 to 24
  // therefore keep V, W and X while Y goes. The cleared cells take the current 14 on 0, and the
  // cursor goes to the band's top row, column 1.
  const std::vector<Case> cases = {
      {1, 24, "                         "},
      {1, 25, "                         "},
      {7, 21, "ABCDEF               VWX "},
      {25, 25, "ABCDEFGHIJKLMNOPQRSTUVWX "},
  };
  for (const Case& c : cases) {
    Screen screen;
    labelRows(screen);
    screen.setViewport(c.top, c.bottom);
    screen.setCursor(c.top, 30);
    screen.setColors(14, 0);
    screen.clearScreen();
    const std::string label = "viewport " + std::to_string(c.top) + "-" + std::to_string(c.bottom);
    EXPECT_TRUE(screenShows(screen, labelled(c.after))) << label;
    EXPECT_EQ(cursorOf(screen), (Position{c.top, 1})) << label;
    for (int row = 1; row <= 25; ++row) {
      const bool cleared = c.after[static_cast<std::size_t>(row - 1)] == ' ';
      EXPECT_TRUE(coloursAre(screen, row, cleared ? Colours{14, 0} : Colours{7, 0}))
          << label << ", row " << row;
    }
  }
}

// GoogleTest builds a new fixture for each test, so the tests start alike: the time in row 3,
// columns 70 to 77, "some text" in row 10, columns 1 to 9, both in 7 on 0. Taking the changes last
// removes the marks of the fresh screen and of these writes; without it the lists would name all
// 25 rows.
class ScreenMarks : public ::testing::Test {
 protected:
  ScreenMarks() {
    screen.setCursor(3, 70);
    screen.printText("12:34:56");
    screen.setCursor(10, 1);
    screen.printText("some text");
    screen.takeChanges();
  }
  Screen screen;
};

TEST_F(ScreenMarks, RewritingTheSameTextMarksNothing) {
  for (int pass = 0; pass < 3; ++pass) {
    screen.setCursor(3, 70);
    screen.printText("12:34:56");
  }
  // Cells are compared as shown, after reduction: 8 mod 8 is 0, so the colours match. `tabTo(6)`
  // then writes one space in column 5, where "some text" already has one.
  screen.setColors(7, 8);  // shows as 7 on 0, like what is there
  screen.setCursor(10, 1);
  screen.printText("some");
  screen.tabTo(6);
  EXPECT_EQ(changedRowList(screen), "");
  EXPECT_EQ(changedCellList(screen), "");
}

TEST_F(ScreenMarks, AChangedCellMarksOnlyItsRow) {
  screen.setCursor(3, 70);
  screen.printText("12:34:57");
  EXPECT_EQ(changedRowList(screen), "3");
  EXPECT_EQ(changedCellList(screen), "3:77-77");
  // The marks from the first write are still there. This write changes columns 70 and 77, and a
  // row keeps one span, so it widens to take in the unchanged columns between.
  screen.setCursor(3, 70);
  screen.printText("02:34:58");
  EXPECT_EQ(changedCellList(screen), "3:70-77");

  screen.takeChanges();
  screen.setColors(14);
  screen.setCursor(10, 1);
  screen.printText("s");  // same byte, new colour
  EXPECT_EQ(changedRowList(screen), "10");
  EXPECT_EQ(changedCellList(screen), "10:1-1");
  // Two changed cells at opposite ends of a row give a span of the whole row, 1 to 80, although
  // the cells between did not change.
  screen.setCursor(10, 80);
  screen.printText("x");
  EXPECT_EQ(changedCellList(screen), "10:1-80");
}

TEST_F(ScreenMarks, ColoursCursorAndViewportAloneMarkNothing) {
  screen.setColors(26, 3);
  // This has to come before `setViewport(5, 15)`, which would make row 20 a refused position.
  screen.setCursor(20, 20);
  screen.setViewport(5, 15);
  screen.resetViewport();
  screen.setTextMode();
  screen.setScreenWidth(80);
  EXPECT_EQ(changedRowList(screen), "");
}

TEST_F(ScreenMarks, AScrollMarksOnlyTheRowsWhoseContentChanges) {
  // Rows that take part in a change are marked over all 80 columns, not just where the text
  // differs. Row 2 gains the time and row 3 loses it; rows 9 and 10 do the same with "some text".
  screen.setCursor(24, 1);
  screen.lineEnd();  // row 3 moves to 2, row 10 to 9; the blank rows between stay blank
  EXPECT_EQ(changedRowList(screen), "2 3 9 10");
  EXPECT_EQ(changedCellList(screen), "2:1-80 3:1-80 9:1-80 10:1-80");
  EXPECT_TRUE(screenShows(screen, plainRows(9, {"some text"})));
}

// A clear compares before it marks, so the spans cover just the old text. The fixture leaves the
// colours at 7 on 0, the same as the untouched blanks; after this first clear the grid already
// equals what a second would write.
TEST_F(ScreenMarks, ClearingAClearScreenMarksNothing) {
  screen.clearScreen();
  EXPECT_EQ(changedRowList(screen), "3 10");
  EXPECT_EQ(changedCellList(screen), "3:70-77 10:1-9");
  screen.takeChanges();
  screen.clearScreen();
  EXPECT_EQ(changedRowList(screen), "");
  EXPECT_EQ(changedCellList(screen), "");
}

}  // namespace
