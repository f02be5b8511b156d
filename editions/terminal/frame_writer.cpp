// The frame writer. Each way of making a whole frame is written into a Draft of its own, and the
// shortest Draft is the frame.
//
// The grid the terminal shows may hold one cell the program never makes: a blank on background
// `defaultBackground`, the terminal's own background, where a clear in normal colours or a
// terminal without bce left it.

#include "editions/terminal/frame_writer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "console/cell_diff.h"
#include "console/size_notice.h"
#include "editions/terminal/screen_clear.h"
#include "runtime/idle_path.h"

namespace console::tty {
namespace {

// Beyond this many cells, writing the cells between two changes again never beats a move.
constexpr int longestRewrite = 8;

// A step that must happen n times, however many (a scroll's line feeds, deleted or inserted
// lines): the one-row step n times or the n-row one, whichever is shorter.
std::string countedSteps(const std::string& one, const std::string& many, int times) {
  std::optional<std::string> best;
  std::string each;
  for (int i = 0; i < times; ++i) each += one;
  keepShorter(best, std::move(each));
  keepShorter(best, withParameters(many, times));
  return best.value_or(std::string());
}

Cell blankOn(std::uint8_t background) {
  return Cell{' ', 7, background, false};
}

}  // namespace

FrameWriter::FrameWriter(TerminalCapabilities capabilities)
    : caps_(std::move(capabilities)), pen_(caps_), moves_(caps_, screenRows, screenColumns) {
  removePenSettingErases(caps_);
  clearResets_ = removeTerminalResets(caps_);
  std::array<std::string, 256> glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    glyphs[byte] = std::string(1, byte >= 32 && byte < 127 ? static_cast<char>(byte) : '?');
  }
  setGlyphs(glyphs);
}

void FrameWriter::setGlyphs(const std::array<std::string, 256>& glyphs) {
  glyphs_ = glyphs;
  pen_.setGlyphs(glyphs);
}

void FrameWriter::setSize(int rowCount, int columnCount) {
  if (rowCount != place_.rows()) region_.known = false;
  place_.setSize(rowCount, columnCount);
  at_.known = false;
  moves_.setSize(rowCount, columnCount);
}

void FrameWriter::writeCell(Draft& d, int row, int column, const Cell& cell) const {
  setPen(d, pen_.penOf(cell));
  d.out += glyphs_[cell.byte];
  d.at.row = row;
  d.at.column = column + 1;
  // After the last column terminals disagree on where the cursor is.
  d.at.known = d.at.column < place_.columns();
}

ORVELIND_IDLE_PATH void FrameWriter::moveTo(Draft& d, int row, int column) const {
  Position& at = d.at;
  if (at.known && at.row == row && at.column == column) return;
  // Without msgr a move must not happen with attributes on.
  if (!caps_.movesKeepAttributes && d.sent.penKnown &&
      (d.sent.pen.bold || d.sent.pen.blinkOrReverse)) {
    d.out += caps_.attributesOff;
    d.sent.pen = {unknownColour, unknownColour, false, false};
  }
  // A reference into the memo, which nothing below changes.
  const std::string& move = moves_.move({at.row, at.column, at.known, d.region, row, column});
  if (at.known && at.row == row && column > at.column && column - at.column <= longestRewrite &&
      rewroteInstead(d, row, column, move.size())) {
    return;
  }
  d.out += move;
  at.row = row;
  at.column = column;
  at.known = true;
}

// A few cells to the right on the same row: writing them again as they are shown may be shorter
// than any move. A clock second moves left or writes on, but once a minute it passes a separator.
bool FrameWriter::rewroteInstead(Draft& d, int row, int column, std::size_t moveSize) const {
  Position& at = d.at;
  const int gridRow = row - originRow();
  const int firstGap = at.column - originColumn();
  if (firstGap < 0 || gridRow < 0 || gridRow >= screenRows) return false;
  Draft trial{{}, at, d.sent, d.region, d.shown};
  bool plain = true;
  for (int c = at.column; c < column && trial.out.size() < moveSize; ++c) {
    const Cell& cell = (*d.shown)[gridRow][c - originColumn()];
    // A cell in the terminal's own background cannot be written again as it is.
    plain = plain && (cell.background != defaultBackground || caps_.depth == ColorDepth::none);
    writeCell(trial, row, c, cell);
  }
  if (!plain || trial.out.size() >= moveSize || !trial.at.known || trial.at.column != column) {
    return false;
  }
  d.out += trial.out;
  at = trial.at;
  d.sent = trial.sent;
  return true;
}

void FrameWriter::resetRegion(Draft& d) const {
  if (caps_.scrollRegion.empty()) return;
  d.out += regionReset();
  d.region = {0, place_.rows() - 1, true};
  // Setting the region homes the cursor on some terminals and not on others.
  d.at.known = false;
}

// The last cell of a row where writing it would scroll (a terminal that wraps at once after its
// last column, on its last row or the region's bottom): written one cell to the left, then pushed
// into place by inserting the cell that belongs there in front of it.
void FrameWriter::insertLastColumn(Draft& d, int gridRow, int gridColumn, const Cell& cell) const {
  (*d.shown)[gridRow][gridColumn] = cell;
  const int row = originRow() + gridRow;
  const int column = place_.columns() - 1;
  const Cell before = (*d.shown)[gridRow][gridColumn - 1];
  moveTo(d, row, column - 1);
  writeCell(d, row, column - 1, cell);
  moveTo(d, row, column - 1);
  const bool byCharacter =
      !caps_.insertCharacter.empty() &&
      (caps_.enterInsert.empty() || caps_.exitInsert.empty() ||
       caps_.insertCharacter.size() <= caps_.enterInsert.size() + caps_.exitInsert.size());
  d.out += byCharacter ? caps_.insertCharacter : caps_.enterInsert;
  writeCell(d, row, column - 1, before);
  if (!byCharacter) d.out += caps_.exitInsert;
}

// The terminal's last column, on a terminal that wraps at once: wrapping after the last column of
// the screen's last row, or of the region's bottom row, would scroll. True where the cell is done
// with (put in by inserting, or left alone); the region may have been reset for a plain write.
ORVELIND_OFF_IDLE_PATH bool FrameWriter::lastColumnDone(Draft& d, int gridRow, int gridColumn,
                                                        const Cell& cell) const {
  const int row = originRow() + gridRow;
  const bool regionBottom = !fullRegion(d.region) && (!d.region.known || row == d.region.bottom);
  if (row != place_.rows() - 1 && !regionBottom) return false;
  if (canInsert()) {
    // Some terminals insert only inside the scroll region.
    const bool outside = !d.region.known || row < d.region.top || row > d.region.bottom;
    if (!fullRegion(d.region) && outside) resetRegion(d);
    insertLastColumn(d, gridRow, gridColumn, cell);
    return true;
  }
  // Left alone where nothing can put it there: the terminal keeps showing what it showed, which a
  // later scroll moves up with the rest.
  if (row == place_.rows() - 1) return true;
  resetRegion(d);
  return false;
}

void FrameWriter::drawCell(Draft& d, int gridRow, int gridColumn, const Cell& cell) const {
  const int row = originRow() + gridRow;
  const int column = originColumn() + gridColumn;
  if (wrapsAtOnce() && column == place_.columns() - 1 && gridColumn > 0 &&
      lastColumnDone(d, gridRow, gridColumn, cell)) {
    return;
  }
  moveTo(d, row, column);
  writeCell(d, row, column, cell);
  (*d.shown)[gridRow][gridColumn] = cell;
}

// Columns from `from` up to `to`; the cells outside them are shown as wanted.
ORVELIND_IDLE_PATH void FrameWriter::drawRow(Draft& d, int gridRow, const Grid& next, int from,
                                             int to) const {
  const auto& want = next[gridRow];
  auto& shown = (*d.shown)[gridRow];
  // A row the terminal leaves off is blank (else the notice shows): it is only followed.
  if (!shows(gridRow)) {
    std::copy(want.begin() + from, want.begin() + to, shown.begin() + from);
    return;
  }
  // Erased cells take the pen's background where the terminal erases so; without colours every
  // blank looks the same.
  const bool erases = caps_.depth == ColorDepth::none || caps_.erasesInBackground;
  for (int c = from; c < to; ++c) {
    // The cells shown as wanted, most of a row, are passed over in a loop of their own.
    while (c < to && shown[c] == want[c]) ++c;
    if (c == to) break;
    if (looksSame(shown[c], want[c])) continue;
    if (erases && blank(want[c]) && erasedRun(d, gridRow, next, c)) continue;
    drawCell(d, gridRow, c, want[c]);
  }
}

// The run of blanks from column c that look alike, erased where an erase is cheaper than spaces;
// c is then the run's last column. A clock second writes digits, and blanks only when its text
// grows shorter.
ORVELIND_OFF_IDLE_PATH bool FrameWriter::erasedRun(Draft& d, int gridRow, const Grid& next,
                                                   int& c) const {
  const auto& want = next[gridRow];
  auto& shown = (*d.shown)[gridRow];
  const bool lineEndIsGridEnd = originColumn() + screenColumns == place_.columns();
  // The run of blanks that look alike from here, and the last of them that must change.
  int end = c + 1;
  int last = c;
  while (end < screenColumns && blank(want[end]) && looksSame(want[end], want[c])) {
    if (shown[end] != want[end] && !looksSame(shown[end], want[end])) last = end;
    ++end;
  }
  const int count = last - c + 1;
  std::size_t spaces = static_cast<std::size_t>(count);
  const int row = originRow() + gridRow;
  // Spaces into the bottom-right cell of a terminal that wraps at once take an insertion.
  if (wrapsAtOnce() && last == screenColumns - 1 && row == place_.rows() - 1) spaces += 8;
  std::optional<std::size_t> toLineEnd;
  if (end == screenColumns && lineEndIsGridEnd && !caps_.clearToEndOfLine.empty()) {
    toLineEnd = caps_.clearToEndOfLine.size();
  }
  const std::string cells = withParameters(caps_.eraseCharacters, count);
  std::optional<std::size_t> byCount;
  if (!cells.empty()) {
    const std::size_t moveOn =
        last + 1 < screenColumns ? moves_.horizontalMove(c, last + 1).size() : 0;
    byCount = cells.size() + moveOn;
  }
  const bool lineEndBest = toLineEnd && *toLineEnd < spaces && (!byCount || *toLineEnd <= *byCount);
  const bool countBest = !lineEndBest && byCount && *byCount < spaces;
  if (!lineEndBest && !countBest) return false;
  moveTo(d, row, originColumn() + c);
  setEraseBackground(d, want[c]);
  d.out += lineEndBest ? caps_.clearToEndOfLine : cells;
  const int erasedEnd = lineEndBest ? screenColumns : last + 1;
  for (int e = c; e < erasedEnd; ++e) shown[e] = want[e];
  c = erasedEnd - 1;
  return true;
}

// The scroll the grid made, done by the terminal; false where it has no way to scroll those rows.
// On a terminal that leaves rows off, the band is the part of it the terminal shows: its rows
// scroll there, and what would come up from a row left off (a blank) is drawn afterwards.
bool FrameWriter::scroll(Draft& d, const ViewportScroll& scroll, const Grid& next) const {
  const auto band = place_.shownScroll(scroll);
  if (!band) return true;
  const int top = band->top;
  const int bottom = band->bottom;
  const int count = band->count;
  const bool wholeScreen = top == 0 && bottom == place_.rows() - 1;
  const bool byRegion = !caps_.scrollRegion.empty() && !caps_.scrollForward.empty();
  const bool byLines = (!caps_.deleteLine.empty() || !caps_.deleteLines.empty()) &&
                       (!caps_.insertLine.empty() || !caps_.insertLines.empty());
  const bool byFeeds = (wholeScreen && !caps_.scrollForward.empty()) || byRegion;
  if (!byFeeds && !byLines) return false;

  // What the rows scrolled in show: the pen's background on a terminal that erases so (and only
  // where the grid is as wide as the terminal, since the whole line is filled), the terminal's
  // own otherwise.
  Cell fill = blankOn(defaultBackground);
  if (caps_.depth == ColorDepth::none) {
    // Every blank looks alike; only reverse video must not be on.
    fill = blankOn(0);
    setEraseBackground(d, fill);
  } else if (caps_.erasesInBackground && place_.columns() == screenColumns) {
    fill = blankOn(next[band->endRow - 1][screenColumns - 1].background);
    setEraseBackground(d, fill);
  } else if (caps_.erasesInBackground) {
    d.out += caps_.attributesOff + caps_.coloursOff;
    d.sent.pen = {defaultColour, defaultColour, false, false};
    d.sent.penKnown = !caps_.coloursOff.empty();
  }
  const int column = d.at.known ? d.at.column : 0;
  if (byFeeds) {
    if (wholeScreen) {
      if (!fullRegion(d.region)) resetRegion(d);
    } else if (!d.region.known || d.region.top != top || d.region.bottom != bottom) {
      d.out += withParameters(caps_.scrollRegion, top, bottom);
      d.region = {top, bottom, true};
      d.at.known = false;
    }
    moveTo(d, bottom, d.at.known ? column : 0);
    d.out += countedSteps(caps_.scrollForward, caps_.scrollForwardBy, count);
  } else {
    // Without a region: the band's top rows deleted, the same number of blank ones inserted below
    // it, so the rows under the band stay where they are.
    if (!fullRegion(d.region)) resetRegion(d);
    moveTo(d, top, 0);
    d.out += countedSteps(caps_.deleteLine, caps_.deleteLines, count);
    d.at.known = false;
    if (bottom < place_.rows() - 1) {
      moveTo(d, bottom - count + 1, 0);
      d.out += countedSteps(caps_.insertLine, caps_.insertLines, count);
      d.at.known = false;
    }
  }
  GridPlacement::followScroll(*d.shown, *band, fill);
  return true;
}

// A frame that starts by clearing the screen: in the terminal's own colours, or (inBackground,
// where the terminal erases in the pen's background and the grid covers it) in the grid's most
// common background. `storage` holds what the terminal shows afterwards.
FrameWriter::Draft FrameWriter::cleared(const Draft& from, Grid& storage, const Grid& next,
                                        bool inBackground) const {
  Draft d{from.out, from.at, from.sent, from.region, &storage};
  Cell fill = blankOn(defaultBackground);
  d.out += caps_.attributesOff;
  if (!inBackground) {
    if (caps_.depth != ColorDepth::none) d.out += caps_.coloursOff;
    d.sent.pen = {defaultColour, defaultColour, false, false};
    d.sent.penKnown = caps_.depth == ColorDepth::none || !caps_.coloursOff.empty();
  } else {
    // The background is set below; the terminal's own colours are not needed.
    d.sent.pen = {unknownColour, unknownColour, false, false};
    d.sent.penKnown = true;
    std::array<int, 8> counts{};
    for (const auto& row : next) {
      for (const Cell& cell : row) {
        if (blank(cell)) ++counts[cell.background & 7];
      }
    }
    const auto most = std::max_element(counts.begin(), counts.end()) - counts.begin();
    fill = blankOn(static_cast<std::uint8_t>(most));
    setPen(d, pen_.penOf(fill));
  }
  // In the background, home and ed: a terminal's clear may reset the pen as well (\Ec).
  if (!inBackground && !caps_.clearScreen.empty()) {
    d.out += caps_.clearScreen;
    if (clearResets_) d.region = {0, place_.rows() - 1, true};
  } else {
    d.out +=
        (caps_.cursorHome.empty() ? withParameters(caps_.cursorAddress, 0, 0) : caps_.cursorHome) +
        caps_.clearToEnd;
  }
  d.at.row = 0;
  d.at.column = 0;
  d.at.known = true;
  for (auto& row : *d.shown) row.fill(fill);
  for (int row = 0; row < screenRows; ++row) drawRow(d, row, next);
  return d;
}

void FrameWriter::park(Draft& d) const {
  if (const auto place = moves_.parkingPlace(*d.shown, pen_.blankBytes(), originRow())) {
    moveTo(d, place->row, place->column);
  }
}

void FrameWriter::adopt(const Draft& d, Grid& shown) {
  at_ = d.at;
  sent_ = d.sent;
  region_ = d.region;
  if (d.shown != &shown) shown = *d.shown;
}

std::string FrameWriter::redraw(Grid& shown) {
  const std::optional<int> asked = place_.noticeRows(shown, pen_.blankBytes());
  noticeShown_ = asked.has_value();
  if (noticeShown_) {
    noticeRows_ = *asked;
    std::string out = caps_.attributesOff;
    if (caps_.depth != ColorDepth::none) out += caps_.coloursOff;
    out += clearedHome(caps_);
    if (clearResets_) region_ = {0, place_.rows() - 1, true};
    const std::string notice = sizeNotice(place_.columns(), place_.rows(), noticeRows_);
    out += notice;
    at_ = {};
    sent_ = {};
    at_.column = static_cast<int>(notice.size());
    at_.known = at_.column < place_.columns();
    return out;
  }
  Draft d{{}, {}, {}, region_, &shown};
  if (!fullRegion(d.region)) resetRegion(d);
  const Grid want = shown;
  Grid inDefault;
  Draft best = cleared(d, inDefault, want, false);
  Grid inBackground;
  if (clearsInBackground()) {
    Draft other = cleared(d, inBackground, want, true);
    if (other.out.size() < best.out.size()) best = std::move(other);
  }
  park(best);
  adopt(best, shown);
  return std::move(best.out);
}

// With the grid's scrolls done by the terminal, and, where most of the screen changed, on a
// cleared screen; the shortest of them is kept. A clock second is neither.
ORVELIND_OFF_IDLE_PATH void FrameWriter::tryOtherWays(
    OtherWays& ways, Grid& shown, const Grid& next, const std::bitset<screenRows>& changedRows,
    bool mostRowsChanged, const std::vector<ViewportScroll>& scrolls) const {
  const auto keep = [&ways](Draft candidate) {
    if (!ways.best || candidate.out.size() < ways.best->out.size()) {
      ways.best = std::move(candidate);
    }
  };
  if (!scrolls.empty()) {
    ways.scrolled = std::make_unique<Grid>(shown);
    Draft scrolled{{}, at_, sent_, region_, ways.scrolled.get()};
    bool done = true;
    std::bitset<screenRows> checked = changedRows;
    for (const ViewportScroll& s : scrolls) {
      done = done && scroll(scrolled, s, next);
      for (int row = s.top - 1; row < s.bottom; ++row) checked.set(static_cast<std::size_t>(row));
    }
    if (done) {
      for (int row = 0; row < screenRows; ++row) {
        if (checked[static_cast<std::size_t>(row)]) drawRow(scrolled, row, next);
      }
      keep(std::move(scrolled));
    }
  }
  if (mostRowsChanged) {
    Draft fresh{{}, at_, sent_, region_, &shown};
    if (!fullRegion(fresh.region)) resetRegion(fresh);
    ways.inDefault = std::make_unique<Grid>();
    keep(cleared(fresh, *ways.inDefault, next, false));
    if (clearsInBackground()) {
      ways.inBackground = std::make_unique<Grid>();
      keep(cleared(fresh, *ways.inBackground, next, true));
    }
  }
}

ORVELIND_IDLE_PATH std::string FrameWriter::update(Grid& shown, const Grid& next,
                                                   const std::bitset<screenRows>& changedRows,
                                                   const std::vector<ViewportScroll>& scrolls,
                                                   const ChangedSpans* changedSpans) {
  if (!sizeFits()) {
    followChangedRows(shown, next, changedRows);
    return {};
  }
  // A short terminal: a row it leaves off that comes to hold something brings the notice, and the
  // notice gives way to the grid (or asks for other rows) once the rows have changed again.
  // (A scroll marks the rows it moves.)
  if (place_.rows() < screenRows && (noticeShown_ || (changedRows & place_.leftOff()).any())) {
    const int needed = GridPlacement::rowsNeeded(next, pen_.blankBytes());
    if (noticeShown_ || place_.rows() < needed) {
      followChangedRows(shown, next, changedRows);
      const bool sameNotice = noticeShown_ && place_.rows() < needed && needed == noticeRows_;
      return sameNotice ? std::string() : redraw(shown);
    }
  }
  // The other ways start from the terminal as it is, so they come first; the plain one, the
  // usual winner (a clock second), then works on `shown` itself.
  OtherWays others;
  const bool mostRowsChanged = static_cast<int>(changedRows.count()) * 2 > screenRows;
  if (!scrolls.empty() || mostRowsChanged) {
    tryOtherWays(others, shown, next, changedRows, mostRowsChanged, scrolls);
  }
  Draft plain{{}, at_, sent_, region_, &shown};
  for (int row = 0; row < screenRows; ++row) {
    if (!changedRows[static_cast<std::size_t>(row)]) continue;
    // A clock second changes a cell or two of its row: only they are compared.
    if (changedSpans == nullptr) {
      drawRow(plain, row, next);
    } else {
      const ChangedColumns& span = (*changedSpans)[static_cast<std::size_t>(row)];
      drawRow(plain, row, next, span.first, span.last + 1);
    }
  }
  // Where another way wins, its grid replaces the one the plain way changed.
  Draft& best = others.best && others.best->out.size() < plain.out.size() ? *others.best : plain;
  if (!best.out.empty()) park(best);
  adopt(best, shown);
  return std::move(best.out);
}

std::string FrameWriter::leave() {
  std::string out = caps_.attributesOff;
  if (caps_.depth != ColorDepth::none) out += caps_.coloursOff;
  if (!fullRegion(region_)) out += regionReset();
  // The terminal's own colours back over the grid's area: without an alternate screen the grid
  // would stay painted; with one, the clear is never seen.
  out += clearedHome(caps_);
  at_ = {};
  sent_ = {};
  region_ = {0, place_.rows() - 1, true};
  return out;
}

}  // namespace console::tty
