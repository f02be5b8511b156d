// screenPicture: runs of equal cells along each row, first the backgrounds, then the texts.
//
// Blank cells carry no text, so a piece of text never starts or ends with a space that a viewer
// might collapse; xml:space="preserve" keeps the single spaces inside a piece.
#include "tests/support/screen_picture.h"

#include <array>
#include <cstdio>
#include <sstream>

#include "tests/support/pty_harness.h"
#include "tests/support/standard_palette.h"

namespace testing_support {

namespace {

constexpr const char* defaultForeground = "#c0c0c0";
constexpr const char* defaultBackground = "#000000";
constexpr int margin = 10;

// The xterm palette, which most users' terminals share: the emulator's own cube differs.
std::array<int, 3> xtermRgb(int index) {
  static constexpr std::array<std::array<int, 3>, 16> basic = {{
      {0x00, 0x00, 0x00},
      {0xcd, 0x00, 0x00},
      {0x00, 0xcd, 0x00},
      {0xcd, 0xcd, 0x00},
      {0x00, 0x00, 0xee},
      {0xcd, 0x00, 0xcd},
      {0x00, 0xcd, 0xcd},
      {0xe5, 0xe5, 0xe5},
      {0x7f, 0x7f, 0x7f},
      {0xff, 0x00, 0x00},
      {0x00, 0xff, 0x00},
      {0xff, 0xff, 0x00},
      {0x5c, 0x5c, 0xff},
      {0xff, 0x00, 0xff},
      {0x00, 0xff, 0xff},
      {0xff, 0xff, 0xff},
  }};
  if (index < 16) return basic[index];
  return standardCubeOrGreyRgb(index);
}

std::string hexOf(const CellColor& color, const char* whenDefault) {
  if (color.kind == CellColor::Kind::Default) return whenDefault;
  std::array<int, 3> rgb = {color.red, color.green, color.blue};
  if (color.kind == CellColor::Kind::Indexed) rgb = xtermRgb(color.index);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

void appendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case U'&':
      out += "&amp;";
      return;
    case U'<':
      out += "&lt;";
      return;
    case U'>':
      out += "&gt;";
      return;
    default:
      break;
  }
  // A control character never reaches a cell.
  out += utf8(c);
}

// What decides how a cell is drawn, apart from its character.
struct Look {
  std::string foreground;
  std::string background;
  bool bold = false;
  bool blink = false;
  bool operator==(const Look&) const = default;
};

Look lookOf(const EmulatedCell& cell) {
  return {hexOf(cell.foreground, defaultForeground), hexOf(cell.background, defaultBackground),
          cell.bold, cell.blink};
}

}  // namespace

std::string screenPicture(const PtySession& session, std::string_view title) {
  const int width = session.columns() * cellWidth + 2 * margin;
  const int height = session.rows() * cellHeight + 2 * margin;
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n";
  std::string escapedTitle;
  for (const char c : title) appendEscaped(escapedTitle, static_cast<unsigned char>(c));
  svg << "<title>" << escapedTitle << "</title>\n"
      << "<style>\n"
      << "text{font-family:'DejaVu Sans Mono','Liberation Mono',Menlo,Consolas,monospace;"
      << "font-size:" << cellHeight * 4 / 5 << "px;white-space:pre}\n"
      << ".b{font-weight:bold}\n"
      << ".k{animation:k 1s step-end infinite}\n"
      << "@keyframes k{50%{opacity:0}}\n"
      << "</style>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"" << defaultBackground << "\"/>\n";

  std::ostringstream texts;
  for (int row = 1; row <= session.rows(); ++row) {
    const int top = margin + (row - 1) * cellHeight;
    const int baseline = top + cellHeight * 3 / 4 + 1;
    int column = 1;
    while (column <= session.columns()) {
      const EmulatedCell first = session.cell(row, column);
      const Look look = lookOf(first);
      int end = column + 1;
      while (end <= session.columns() && lookOf(session.cell(row, end)) == look) ++end;
      const int left = margin + (column - 1) * cellWidth;
      if (look.background != defaultBackground) {
        svg << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\""
            << (end - column) * cellWidth << "\" height=\"" << cellHeight << "\" fill=\""
            << look.background << "\"/>\n";
      }
      // The run's words: pieces split at two blanks or more, so that a font whose blank is
      // not a cell wide cannot move a column; each piece is then stretched to its cells.
      const auto blank = [&](int c) { return session.cell(row, c).character == U' '; };
      int from = column;
      while (from < end) {
        if (blank(from)) {
          ++from;
          continue;
        }
        int to = from;
        while (to + 1 < end && !(blank(to + 1) && (to + 2 >= end || blank(to + 2)))) ++to;
        std::string text;
        for (int c = from; c <= to; ++c) appendEscaped(text, session.cell(row, c).character);
        texts << "<text x=\"" << margin + (from - 1) * cellWidth << "\" y=\"" << baseline
              << "\" textLength=\"" << (to - from + 1) * cellWidth
              << "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\" fill=\""
              << look.foreground << "\"";
        if (look.bold || look.blink) {
          texts << " class=\"" << (look.bold ? "b" : "") << (look.bold && look.blink ? " " : "")
                << (look.blink ? "k" : "") << "\"";
        }
        texts << ">" << text << "</text>\n";
        from = to + 1;
      }
      column = end;
    }
  }
  svg << texts.str() << "</svg>\n";
  return svg.str();
}

}  // namespace testing_support
