// The frame writer's bytes for a few terminals: the capability strings are those of their terminfo
// entries (a 256-colour xterm, an 8-colour one, a monochrome one that cannot blink, one that
// scrolls after its last cell, one that must not move with attributes on), without the erases and
// scrolls, which frame_writer_terminals_test.cpp shows over whole descriptions. Each case starts
// from a redrawn blank grid, presents its frames in turn and compares the last frame's bytes. A
// redrawn blank grid leaves the foreground unset: blanks show none.

#include "editions/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/infocmp_description.h"

namespace console::tty {
namespace {

// The erases and scrolls taken out: the frames below are written with moves and text alone.
TerminalCapabilities withoutErasesAndScrolls(TerminalCapabilities caps) {
  caps.clearToEndOfLine.clear();
  caps.eraseCharacters.clear();
  caps.erasesInBackground = false;
  caps.scrollRegion.clear();
  caps.scrollForward.clear();
  caps.scrollForwardBy.clear();
  caps.deleteLine.clear();
  caps.insertLine.clear();
  caps.deleteLines.clear();
  caps.insertLines.clear();
  caps.insertCharacter.clear();
  caps.enterInsert.clear();
  caps.exitInsert.clear();
  return caps;
}

TerminalCapabilities xterm256() {
  return withoutErasesAndScrolls(
      testing_support::infocmpCapabilities(testing_support::xterm256colorDescription));
}

TerminalCapabilities xterm8() {
  return withoutErasesAndScrolls(
      testing_support::infocmpCapabilities(testing_support::xtermDescription));
}

TerminalCapabilities monoWithoutBlink() {
  TerminalCapabilities caps = xterm256();
  caps.blink.clear();
  caps.setForeground.clear();
  caps.setBackground.clear();
  caps.coloursOff.clear();
  caps.depth = ColorDepth::none;
  return caps;
}

TerminalCapabilities scrollsAfterLastCell() {
  TerminalCapabilities caps = xterm256();
  caps.lastColumnHolds = false;
  return caps;
}

TerminalCapabilities eightWithoutSafeMoves() {
  TerminalCapabilities caps = xterm8();
  caps.movesKeepAttributes = false;
  return caps;
}

// One cell of a frame, counted from 0.
struct Put {
  int row;
  int column;
  char byte;
  int foreground = 7;
  int background = 0;
  bool blink = false;
};
using Frame = std::vector<Put>;

struct Case {
  const char* what;
  TerminalCapabilities caps;
  std::vector<Frame> frames;
  std::string lastFrameBytes;
  int rows = 25;
  int columns = 80;
};

std::string framesWritten(const Case& c) {
  FrameWriter writer(c.caps);
  std::array<std::string, 256> glyphs;
  for (int byte = 0; byte < 256; ++byte) glyphs[byte] = std::string(1, static_cast<char>(byte));
  glyphs[0xAE] = "\xc2\xab";
  writer.setGlyphs(glyphs);
  writer.setSize(c.rows, c.columns);
  Grid shown{};
  Grid next{};
  writer.redraw(shown);
  std::string bytes;
  for (const Frame& frame : c.frames) {
    std::bitset<screenRows> rows;
    for (const Put& put : frame) {
      next[put.row][put.column] = {static_cast<std::uint8_t>(put.byte),
                                   static_cast<std::uint8_t>(put.foreground),
                                   static_cast<std::uint8_t>(put.background), put.blink};
      rows.set(put.row);
    }
    bytes = writer.update(shown, next, rows);
  }
  return bytes;
}

TEST(FrameWriter, SendsOnlyWhatChangedByTheShortestWay) {
  const std::string toWhite256 = "\x1b[38;5;231m";
  const Case cases[] = {
      {"a clock second: one step back and the digit, the pen as it was",
       xterm256(),
       {{{3, 64, '1', 15}}, {{3, 64, '2', 15}}},
       "\b2"},
      {"ten seconds: two steps back and two digits",
       xterm256(),
       {{{3, 63, '0', 15}, {3, 64, '9', 15}}, {{3, 63, '1', 15}, {3, 64, '0', 15}}},
       "\b\b10"},
      {"after a redraw: an absolute move and only the colour that differs",
       xterm256(),
       {{{3, 64, '1', 15}}},
       "\x1b[4;65H" + toWhite256 + "1"},
      {"a short gap in the same pen is written again rather than jumped",
       xterm256(),
       {{{3, 60, 'a'}}, {{3, 60, 'b'}, {3, 63, 'c'}}},
       "\bb  c"},
      {"a gap in another pen is jumped",
       xterm256(),
       {{{3, 60, 'a'}, {3, 61, 'x', 4}, {3, 62, 'x', 4}}, {{3, 60, 'b'}, {3, 63, 'c'}}},
       "\b\b\b\x1b[38;5;248mb\x1b[2Cc"},
      {"the next row: one line down and one step back",
       xterm256(),
       {{{3, 10, 'a'}}, {{4, 10, 'b'}}},
       "\n\bb"},
      {"far away: the absolute move",
       xterm256(),
       {{{3, 10, 'a'}}, {{20, 70, 'b'}}},
       "\x1b[21;71Hb"},
      {"a blank whose foreground alone changed sends nothing", xterm256(), {{{3, 10, ' ', 4}}}, ""},
      {"a glyph of several bytes is one cell",
       xterm256(),
       {{{3, 10, '\xae'}, {3, 11, 'x'}}},
       "\x1b[4;11H\x1b[38;5;248m\xc2\xabx"},
      {"bright on eight colours is bold, and going dark again starts from normal",
       xterm8(),
       {{{3, 10, 'a', 15}}, {{3, 11, 'b', 7}}},
       "\x1b(B\x1b[m\x1b[37m\x1b[40mb"},
      {"blinking where the terminal can",
       xterm256(),
       {{{10, 45, '1', 10, 0, true}}},
       "\x1b[11;46H\x1b[5m\x1b[38;5;83m1"},
      {"reverse where it cannot blink, and no colours",
       monoWithoutBlink(),
       {{{10, 45, '1', 10, 0, true}}},
       "\x1b[11;46H\x1b[1m\x1b[7m1"},
      {"after the last column the cursor is not relied on",
       xterm256(),
       {{{3, 79, 'x'}}, {{3, 79, 'y'}}},
       "\x1b[4;80Hy"},
      {"the bottom-right cell is left alone where it would scroll",
       scrollsAfterLastCell(),
       {{{24, 79, 'x'}}},
       ""},
      {"the bottom-right cell is written where the cursor waits after it",
       xterm256(),
       {{{24, 79, 'x'}}},
       "\x1b[25;80H\x1b[38;5;248mx"},
      {"attributes go off before a move where moving with them is unsafe",
       eightWithoutSafeMoves(),
       {{{3, 10, 'a', 15}}, {{5, 10, 'b', 15}}},
       "\x1b(B\x1b[m\n\n\b\x1b[1m\x1b[37m\x1b[40mb"},
      {"centred in a larger terminal",
       xterm256(),
       {{{0, 0, 'a'}}},
       "\x1b[3;11H\x1b[38;5;248ma",
       30,
       100},
      {"too small: nothing is sent", xterm256(), {{{0, 0, 'a', 15}}}, "", 10, 30},
  };
  for (const Case& c : cases) EXPECT_EQ(framesWritten(c), c.lastFrameBytes) << c.what;
}

TEST(FrameWriter, RedrawClearsInNormalColoursAndDrawsEveryCellRowByRow) {
  FrameWriter writer(xterm256());
  Grid grid{};
  grid[0][0] = {'A', 15, 1, false};
  // Without erases every blank is a space, in its background alone.
  std::string expected = "\x1b(B\x1b[m\x1b[39;49m\x1b[H\x1b[2J\x1b[38;5;231m\x1b[48;5;19mA";
  expected += "\x1b[48;5;16m" + std::string(79, ' ');
  for (int row = 2; row <= 25; ++row) {
    expected += "\x1b[" + std::to_string(row) + ";1H" + std::string(80, ' ');
  }
  Grid shown = grid;
  EXPECT_EQ(writer.redraw(shown), expected);

  // On a terminal that scrolls after its last cell, that cell is left out.
  FrameWriter scrolling(scrollsAfterLastCell());
  shown = grid;
  EXPECT_EQ(scrolling.redraw(shown), expected.substr(0, expected.size() - 1));
}

TEST(FrameWriter, ASmallTerminalShowsTheNoticeAndTheGridComesBackWhole) {
  FrameWriter writer(xterm256());
  writer.setSize(10, 30);
  Grid shown{};
  EXPECT_EQ(writer.redraw(shown), "\x1b(B\x1b[m\x1b[39;49m\x1b[H\x1b[2JPlease enlarge to 80x25.");
  Grid next{};
  next[5][5] = {'z', 7, 0, false};
  std::bitset<screenRows> rows;
  rows.set(5);
  EXPECT_EQ(writer.update(shown, next, rows), "");
  writer.setSize(25, 80);
  EXPECT_NE(writer.redraw(shown).find("\x1b[6;1H     \x1b[38;5;248mz"), std::string::npos);
}

// 80x24 leaves off grid row 25, 80x23 row 1 too, 80x22 row 2 too. A row left off that comes to
// hold something (a glyph, or a blank on another background than black) brings the notice,
// asking for the rows that would show it; blank again, it gives the grid back whole.
TEST(FrameWriter, AShortTerminalLeavesTheEdgeRowsOffUntilOneHoldsSomething) {
  const struct {
    int rows;
    int edgeRow;  // grid row, from 1
    Cell cell;
    const char* notice;
  } cases[] = {
      {24, 25, {'x', 7, 0, false}, "at least 80x25 (it is now 80x24)."},
      {24, 25, {' ', 7, 1, false}, "at least 80x25 (it is now 80x24)."},
      {23, 1, {'x', 7, 0, false}, "at least 80x24 (it is now 80x23)."},
      {23, 25, {'x', 7, 0, false}, "at least 80x25 (it is now 80x23)."},
      {22, 2, {'x', 7, 0, false}, "at least 80x23 (it is now 80x22)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, grid row " + std::to_string(c.edgeRow));
    FrameWriter writer(xterm256());
    writer.setSize(c.rows, 80);
    Grid blank{};
    blank[2][25] = {'T', 15, 0, false};
    Grid shown = blank;
    // A whole redraw goes row by row; grid row 3 is terminal row 3, 2 or 1, from column 1.
    const int titleRow = c.rows - 21;
    const auto titleOnItsRow = [&](const std::string& bytes) {
      const std::size_t start = titleRow == 1
                                    ? bytes.find("\x1b[2J")
                                    : bytes.find("\x1b[" + std::to_string(titleRow) + ";1H");
      const std::size_t end = bytes.find("\x1b[" + std::to_string(titleRow + 1) + ";1H");
      return start != std::string::npos && end != std::string::npos &&
             bytes.substr(start, end - start).find(std::string(25, ' ') + "\x1b[38;5;231mT") !=
                 std::string::npos;
    };
    const std::string redrawn = writer.redraw(shown);
    EXPECT_TRUE(titleOnItsRow(redrawn)) << redrawn;
    EXPECT_EQ(redrawn.find("Please"), std::string::npos) << redrawn;

    Grid used = blank;
    used[static_cast<std::size_t>(c.edgeRow - 1)][0] = c.cell;
    std::bitset<screenRows> rows;
    rows.set(static_cast<std::size_t>(c.edgeRow - 1));
    const std::string notice = writer.update(shown, used, rows);
    EXPECT_NE(notice.find(std::string("Please enlarge the terminal to ") + c.notice),
              std::string::npos)
        << notice;
    // Nothing else changes the notice.
    Grid more = used;
    more[10][10] = {'m', 7, 0, false};
    std::bitset<screenRows> middle;
    middle.set(10);
    EXPECT_EQ(writer.update(shown, more, middle), "");

    const std::string back = writer.update(shown, blank, rows | middle);
    EXPECT_TRUE(titleOnItsRow(back)) << back;
    EXPECT_EQ(back.find("Please"), std::string::npos) << back;
  }
}

TEST(FrameWriter, LeavingPutsNormalAttributesAndClearsInTheTerminalsOwnColours) {
  FrameWriter writer(xterm256());
  writer.setSize(30, 100);
  Grid grid{};
  writer.redraw(grid);
  // Without an alternate screen the grid's area would stay painted in the grid's colours.
  EXPECT_EQ(writer.leave(), "\x1b(B\x1b[m\x1b[39;49m\x1b[H\x1b[2J");
  // Nothing is known afterwards: the next frame moves absolutely and sets the whole pen.
  Grid next = grid;
  next[0][0] = {'a', 7, 0, false};
  std::bitset<screenRows> rows;
  rows.set(0);
  EXPECT_EQ(writer.update(grid, next, rows), "\x1b[3;11H\x1b(B\x1b[m\x1b[38;5;248m\x1b[48;5;16ma");
}

}  // namespace
}  // namespace console::tty
