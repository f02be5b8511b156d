#pragma once
// Rows the program's screens share, written once for every test that reads a screen (simulated
// or emulated): the header, the home screen, a record of the state list, the prompts.

#include <string>

#include "tests/support/screen_text.h"

namespace testing_support {

// A text starting at a column (1-80): blanks in front.
inline std::string at(int column, const std::string& text) {
  return std::string(static_cast<std::size_t>(column - 1), ' ') + text;
}

// Row 3, the title, in bright white.
inline ShownRow titleRow() {
  const std::string text = at(26, "Orvelind Capitols/States");
  return {3, text, paint(text, 'f')};
}

// Row 4 as the list and the quiz draw it: the date from column 3 in yellow, and after it
// whatever else the screen puts there (the quiz clock).
inline ShownRow dateRow(const std::string& date, const std::string& rest = "",
                        const std::string& restMarks = "") {
  const std::string text = at(3, date);
  return {4, text + rest, paint(text, 'e') + restMarks};
}

// Row 4 of the home screen: the date from column 3 in yellow, the clock from column 58 in white.
inline ShownRow homeDateRow(const std::string& date, const std::string& clock) {
  std::string text = at(3, date);
  text += std::string(57 - text.size(), ' ');
  return {4, text + clock,
          paint(text, 'e') + std::string(57 - paint(text, 'e').size(), ' ') + paint(clock, 'f')};
}

// The menu: "F2 > Scroll", "F4 > Quiz", "F9 > Quit" at columns 3, 30 and 60, in bright white.
inline ShownRow menuRow(int row) {
  const std::string text = at(3, "F2 > Scroll") + std::string(16, ' ') + "F4 > Quiz" +
                           std::string(21, ' ') + "F9 > Quit";
  return {row, text, paint(text, 'f')};
}

inline ShownRow creditRow() {
  const std::string text = at(29, "(by Wendelmoor)");
  return {7, text, paint(text, 'd')};
}

// One record of the list: the state from column 15, the capital from column 38, bright white.
inline ShownRow recordRow(int row, const std::string& state, const std::string& capital) {
  std::string text = at(15, state);
  text += std::string(37 - text.size(), ' ') + capital;
  return {row, text, paint(text, 'f')};
}

inline ShownRow blankRow(int row) {
  return {row, "", ""};
}

// A row whose text is checked and whose colours are not.
inline ShownRow textOnly(int row, const std::string& text) {
  return {row, text, ""};
}

inline ScreenRows blankRows(int first, int last) {
  ScreenRows rows;
  for (int row = first; row <= last; ++row) rows.push_back(blankRow(row));
  return rows;
}

inline ScreenRows joined(ScreenRows a, const ScreenRows& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The home screen as start-up draws it: the title, the credit line, the menu, every other row
// blank; with a date and a clock also row 4. Without them row 4 is left out, for a screen whose
// time the test does not know.
inline ScreenRows homeScreenRows() {
  ScreenRows rows = joined(blankRows(1, 2), {titleRow()});
  rows = joined(rows, blankRows(5, 6));
  rows.push_back(creditRow());
  rows = joined(rows, blankRows(8, 21));
  rows.push_back(menuRow(22));
  return joined(rows, blankRows(23, 25));
}
inline ScreenRows homeScreenRows(const std::string& date, const std::string& clock) {
  ScreenRows rows = homeScreenRows();
  rows.insert(rows.begin() + 3, homeDateRow(date, clock));
  return rows;
}

// The list's heading on row 6, in light green, and its two prompts on row 22.
inline ShownRow listHeadings() {
  const std::string text = at(18, "States") + std::string(14, ' ') + "Capitals";
  return {6, text, paint(text, 'a')};
}
inline ShownRow stopPrompt() {
  const std::string text = at(4, "Stop Scrolling With Either ( E ) or ( S )");
  return {22, text, paint(text, '9')};
}
inline ShownRow continuePrompt() {
  const std::string text = at(5, "Touch C key to continue");
  return {22, text, paint(text, 'f')};
}

// The quiz's prompt on row 22, in yellow.
inline ShownRow quizPrompt() {
  const std::string text =
      at(6, "Touch The Number For Correct State") + std::string(10, ' ') + "Touch 4 To Exit";
  return {22, text, paint(text, 'e')};
}

}  // namespace testing_support
