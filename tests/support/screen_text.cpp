/*
 * Turns rows of text and colour marks into one comparable form and into C++ source for failure
 * messages. Comparison and printing both cut trailing blanks first, so padding never decides a
 * match. rowsMatch judges each expected row through rowIs and, on a mismatch, asks the row source
 * again for the whole screen, so that source must give the same rows on both passes.
 */
#include "tests/support/screen_text.h"

#include <cstdio>
#include <sstream>

namespace testing_support {

namespace {
constexpr const char* steadyMarks = "0123456789abcdef";
constexpr const char* blinkingMarks = "!@#$%^&*()ABCDEF";

std::string cutTrailingBlanks(std::string text) {
  // For an empty or all-blank text the search gives npos, and npos + 1 wraps to 0, so everything
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A C++ string literal of the text: quotes, backslashes and bytes outside ASCII escaped, each
// escape closed so no following character joins it.
std::string literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte > 126) {
      char escape[16];
      // A hex escape takes in every hex digit after it, so the literal is closed and reopened:
      // byte C3 before an 'a' becomes \xC3" "a.
      std::snprintf(escape, sizeof escape, "\\x%02X\" \"", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}
}  // namespace

char colourMark(int foreground, bool blink) {
  // This also keeps the index inside the 16-character mark strings.
  if (foreground < 0 || foreground > 15) return '?';
  return (blink ? blinkingMarks : steadyMarks)[foreground];
}

std::string paint(const std::string& text, char mark) {
  std::string marks = text;
  for (char& c : marks) c = c == ' ' ? ' ' : mark;
  return cutTrailingBlanks(marks);
}

ShownRow trimmed(ShownRow row) {
  row.text = cutTrailingBlanks(std::move(row.text));
  row.marks = cutTrailingBlanks(std::move(row.marks));
  return row;
}

ScreenRows withMarks(ScreenRows rows, const std::function<char(char)>& mapper) {
  for (ShownRow& row : rows) {
    for (char& mark : row.marks) mark = mark == ' ' ? ' ' : mapper(mark);
  }
  return rows;
}

std::string pasteForm(const ShownRow& row) {
  std::ostringstream out;
  out << "{" << row.row << ", " << literal(row.text) << ",\n     " << literal(row.marks) << "},";
  return out.str();
}

std::string pasteScreen(const std::function<ShownRow(int)>& shown, int rowCount) {
  std::string out;
  for (int row = 1; row <= rowCount; ++row) {
    const ShownRow actual = trimmed(shown(row));
    // Blank rows are left out, so a pasted expectation does not check them.
    if (actual.text.empty() && actual.marks.empty()) continue;
    out += "    " + pasteForm(actual) + "\n";
  }
  return out;
}

bool rowIs(const ShownRow& shown, const ShownRow& expected) {
  ShownRow actual = trimmed(shown);
  // Tested before trimming: marks made only of blanks are not empty, and so still require the
  // shown row to have none. The row numbers must match too.
  if (expected.marks.empty()) actual.marks.clear();
  return actual == trimmed(expected);
}

::testing::AssertionResult rowsMatch(const std::function<ShownRow(int)>& shown, int rowCount,
                                     const ScreenRows& expected) {
  std::string faults;
  for (const ShownRow& wanted : expected) {
    const ShownRow actual = shown(wanted.row);
    if (!rowIs(actual, wanted)) {
      faults += "  expected " + pasteForm(trimmed(wanted)) + "\n  shown    " +
                pasteForm(trimmed(actual)) + "\n";
    }
  }
  if (faults.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n"
                                       << faults << "The whole screen:\n"
                                       << pasteScreen(shown, rowCount);
}

}  // namespace testing_support
