// The text screen's operations. Rows 1-25 and columns 1-80 count from 1; the cursor column may be
// 81, the deferred-wrap state after column 80. Every refused argument throws FatalError before
// anything changes. A cell is stored only when it really differs, and only then is its row marked,
// so rewriting the same text (the clock, many times a second) hands nothing to the terminal.

#include "console/screen.h"

#include <cstddef>

#include "runtime/fatal_error.h"
#include "runtime/idle_path.h"

namespace console {

namespace {

constexpr std::size_t maxRecordedScrolls = 16;

void refuseUnless(bool allowed, const char* operation) {
  if (!allowed) throw runtime::FatalError(runtime::illegalFunctionCall, operation);
}

}  // namespace

Screen::Screen() {
  // The first frame draws every row, whatever the terminal showed before.
  for (std::size_t row = 0; row < screenRows; ++row) markWholeRow(row);
}

ORVELIND_IDLE_PATH FrameChanges Screen::takeChanges() {
  FrameChanges frame;
  // An idle frame: the spans are all none already, and the record is empty.
  if (changed_.none() && scrolls_.empty()) return frame;
  frame.rows = changed_;
  frame.spans = spans_;
  frame.scrolls.swap(scrolls_);
  changed_.reset();
  spans_.fill({});
  return frame;
}

void Screen::setScreenWidth(int columns) {
  // The grid is 80 columns wide and stays so; the program never asks for another width.
  refuseUnless(columns == screenColumns, "setScreenWidth");
}

void Screen::clearScreen() {
  const Cell blank = blankCell();
  for (int row = viewport_.top; row <= viewport_.bottom; ++row) {
    for (int column = 1; column <= screenColumns; ++column) putCell(row, column, blank);
  }
  // Row 25 is cleared even while it lies outside the viewport.
  if (viewport_.bottom < screenRows) {
    for (int column = 1; column <= screenColumns; ++column) putCell(screenRows, column, blank);
  }
  row_ = viewport_.top;
  column_ = 1;
}

void Screen::setColors(int foreground) {
  setColors(foreground, colors_.background);
}

void Screen::setColors(int foreground, int background) {
  refuseUnless(foreground >= 0 && foreground <= 31, "setColors");
  refuseUnless(background >= 0 && background <= 15, "setColors");
  colors_ = ColorPair{foreground, background};
}

ORVELIND_IDLE_PATH void Screen::setCursor(int row, int column) {
  refuseUnless(row >= 1, "setCursor");
  refuseUnless(row <= viewport_.bottom || row == screenRows, "setCursor");
  refuseUnless(row >= viewport_.top, "setCursor");
  refuseUnless(column >= 1 && column <= screenColumns, "setCursor");
  row_ = row;
  column_ = column;
}

void Screen::printText(std::string_view text) {
  // A text that does not fit into the rest of the row starts on the next one; from column 1 a
  // text longer than the row simply wraps.
  const auto length = static_cast<long long>(text.size());
  if (length > screenColumns + 1 - column_ && column_ > 1) lineEnd();
  for (const char byte : text) writeByte(static_cast<std::uint8_t>(byte));
}

ORVELIND_IDLE_PATH void Screen::printLine(std::string_view text) {
  printText(text);
  lineEnd();
}

void Screen::tabTo(int column) {
  int target = column;
  if (target <= 0) {
    target = 1;
  } else if (target > screenColumns) {
    target %= screenColumns;
    if (target == 0) target = 1;
  }
  int spaces = target - column_;
  if (column_ > target) {
    lineEnd();
    spaces = target - 1;
  }
  // Real writes in the current colours, with no fit check.
  for (int i = 0; i < spaces; ++i) writeByte(' ');
}

void Screen::setViewport(int top, int bottom) {
  refuseUnless(top >= 1 && top <= bottom && bottom <= screenRows, "setViewport");
  viewport_ = Viewport{top, bottom};
  row_ = top;
  column_ = 1;
}

void Screen::resetViewport() {
  viewport_ = Viewport{1, screenRows};
  row_ = 1;
  column_ = 1;
}

void Screen::lineEnd() {
  column_ = 1;
  if (row_ == viewport_.bottom) {
    scrollViewportUp();
  } else if (row_ == screenRows && viewport_.bottom < screenRows) {
    // Row 25 below the viewport keeps its text; printing carries on at the viewport's bottom.
    scrollViewportUp();
    row_ = viewport_.bottom;
  } else {
    ++row_;
  }
}

std::string Screen::rowText(int row) const {
  std::string text;
  text.reserve(screenColumns);
  for (const Cell& c : cells_[static_cast<std::size_t>(row - 1)]) {
    text.push_back(static_cast<char>(c.byte));
  }
  return text;
}

Cell Screen::blankCell() const {
  Cell cell;
  cell.byte = ' ';
  cell.foreground = static_cast<std::uint8_t>(colors_.foreground % 16);
  cell.background = static_cast<std::uint8_t>(colors_.background % 8);
  cell.blink = colors_.foreground >= 16;
  return cell;
}

void Screen::putCell(int row, int column, const Cell& cell) {
  Cell& target = cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  if (target == cell) return;
  target = cell;
  const auto index = static_cast<std::size_t>(row - 1);
  changed_.set(index);
  ChangedColumns& span = spans_[index];
  const auto at = static_cast<std::uint8_t>(column - 1);
  if (at < span.first) span.first = at;
  if (at > span.last) span.last = at;
}

void Screen::markWholeRow(std::size_t index) {
  changed_.set(index);
  spans_[index] = {0, screenColumns - 1};
}

void Screen::writeByte(std::uint8_t byte) {
  if (column_ > screenColumns) lineEnd();
  Cell cell = blankCell();
  cell.byte = byte;
  putCell(row_, column_, cell);
  ++column_;
}

void Screen::scrollViewportUp() {
  // The record only saves the terminal work: a frame is right without it. More scrolls than the
  // band has rows move nothing more, and a frame of many bands keeps only its first few.
  if (!scrolls_.empty() && scrolls_.back().top == viewport_.top &&
      scrolls_.back().bottom == viewport_.bottom) {
    ViewportScroll& last = scrolls_.back();
    if (last.count <= last.bottom - last.top) ++last.count;
  } else if (scrolls_.size() < maxRecordedScrolls) {
    scrolls_.push_back({viewport_.top, viewport_.bottom, 1});
  }
  for (int row = viewport_.top; row < viewport_.bottom; ++row) {
    const auto index = static_cast<std::size_t>(row - 1);
    if (cells_[index] == cells_[index + 1]) continue;
    cells_[index] = cells_[index + 1];
    markWholeRow(index);
  }
  const Cell blank = blankCell();
  for (int column = 1; column <= screenColumns; ++column) {
    putCell(viewport_.bottom, column, blank);
  }
}

}  // namespace console
