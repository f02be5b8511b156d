// The frame writer's bytes over whole kinds of terminal description: bce or not, am with and
// without xenl, direct colour, 256, 16 and 8 colours, setf/setb, ncv, no civis, no csr. The
// descriptions are written as the terminal database lists them (infocmp), here and in
// tests/support/infocmp_description.h, so the bytes do not depend on the machine's database. Each
// case draws its frames with the grid's own operations on a terminal just redrawn, and compares the
// last frame's bytes: a scroll of a window, an erase, a run of blanks, and what each kind needs of
// its own (colours, parking, the bottom-right cell).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "editions/terminal/frame_writer.h"
#include "editions/terminal/terminfo.h"
#include "tests/support/infocmp_description.h"

namespace console::tty {
namespace {

// xterm-256color and xterm-direct, which other tests share
constexpr const char* xterm256color = testing_support::xterm256colorDescription;
constexpr const char* xtermDirect = testing_support::xtermDirectDescription;

// kitty-direct
constexpr const char* kittyDirect =
    R"(am, msgr, xenl, RGB, colors#0x1000000, bold=\E[1m, civis=\E[?25l, clear=\E[H\E[2J, )"
    R"(cr=\r, csr=\E[%i%p1%d;%p2%dr, cub=\E[%p1%dD, cub1=^H, cud=\E[%p1%dB, cud1=\n, )"
    R"(cuf=\E[%p1%dC, cuf1=\E[C, cup=\E[%i%p1%d;%p2%dH, cuu=\E[%p1%dA, cuu1=\E[A, )"
    R"(dl=\E[%p1%dM, dl1=\E[M, ech=\E[%p1%dX, ed=\E[J, el=\E[K, home=\E[H, hpa=\E[%i%p1%dG, )"
    R"(ich=\E[%p1%d@, il=\E[%p1%dL, il1=\E[L, ind=\n, indn=\E[%p1%dS, op=\E[39;49m, rev=\E[7m, )"
    R"(rmir=\E[4l, )"
    R"(setab=\E[%?%p1%{8}%<%t4%p1%d%e48:2:%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m, )"
    R"(setaf=\E[%?%p1%{8}%<%t3%p1%d%e38:2:%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m, )"
    R"(sgr0=\E(B\E[m, smir=\E[4h, vpa=\E[%i%p1%dd, )";

// qansi
constexpr const char* qansi =
    R"(am, colors#8, ncv#19, blink=\E[5m, bold=\E[1m, civis=\E[?25l, clear=\E[2J\E[H, cr=\r, )"
    R"(csr=\E[%i%p1%d;%p2%dr, cub=\E[%p1%dD, cub1=\E[D, cud=\E[%p1%dB, cud1=\E[B, )"
    R"(cuf=\E[%p1%dC, cuf1=\E[C, cup=\E[%i%p1%d;%p2%dH$<5>, cuu=\E[%p1%dA, cuu1=\E[A, )"
    R"(dl=\E[%p1%dM, dl1=\E[1M, ech=\E[%p1%dX, ed=\E[J, el=\E[K, home=\E[H, hpa=\E[%i%p1%dG, )"
    R"(ich=\E[%p1%d@, ich1=\E[1@, il=\E[%p1%dL, il1=\E[1L, ind=\E[S, indn=\E[%p1%dS, )"
    R"(op=\E[39;49m, rev=\E[7m, )"
    R"(setb=\E[4%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m, )"
    R"(setf=\E[3%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m, )"
    R"(sgr0=\E[m\017, )";

// linux-16color
constexpr const char* linux16color =
    R"(am, bce, msgr, xenl, colors#16, ncv#42, blink=\E[5m, bold=\E[1m, civis=\E[?25l\E[?1c, )"
    R"(clear=\E[H\E[J, cr=\r, csr=\E[%i%p1%d;%p2%dr, cub=\E[%p1%dD, cub1=^H, cud=\E[%p1%dB, )"
    R"(cud1=\n, cuf=\E[%p1%dC, cuf1=\E[C, cup=\E[%i%p1%d;%p2%dH, cuu=\E[%p1%dA, cuu1=\E[A, )"
    R"(dl=\E[%p1%dM, dl1=\E[M, ech=\E[%p1%dX, ed=\E[J, el=\E[K, home=\E[H, hpa=\E[%i%p1%dG, )"
    R"(ich=\E[%p1%d@, ich1=\E[@, il=\E[%p1%dL, il1=\E[L, ind=\n, op=\E[39;49m, rev=\E[7m, )"
    R"(rmir=\E[4l, setab=\E[4%p1%{8}%m%d%?%p1%{7}%>%t;5%e;25%;m, )"
    R"(setaf=\E[3%p1%{8}%m%d%?%p1%{7}%>%t;1%e;22%;m, sgr0=\E[m\017, smir=\E[4h, )"
    R"(vpa=\E[%i%p1%dd, )";

// xterm-mono
constexpr const char* xtermMono =
    R"(am, msgr, xenl, bold=\E[1m, clear=\E[H\E[2J, cr=\r, csr=\E[%i%p1%d;%p2%dr, )"
    R"(cub=\E[%p1%dD, cub1=^H, cud=\E[%p1%dB, cud1=\n, cuf=\E[%p1%dC, cuf1=\E[C, )"
    R"(cup=\E[%i%p1%d;%p2%dH, cuu=\E[%p1%dA, cuu1=\E[A, dl=\E[%p1%dM, dl1=\E[M, ed=\E[J, )"
    R"(el=\E[K, home=\E[H, il=\E[%p1%dL, il1=\E[L, ind=\n, rev=\E[7m, rmir=\E[4l, sgr0=\E[m, )"
    R"(smir=\E[4h, )";

// ansi
constexpr const char* ansi =
    R"(am, msgr, colors#8, ncv#3, blink=\E[5m, bold=\E[1m, clear=\E[H\E[J, cr=\r, )"
    R"(cub=\E[%p1%dD, cub1=\E[D, cud=\E[%p1%dB, cud1=\E[B, cuf=\E[%p1%dC, cuf1=\E[C, )"
    R"(cup=\E[%i%p1%d;%p2%dH, cuu=\E[%p1%dA, cuu1=\E[A, dl=\E[%p1%dM, dl1=\E[M, ech=\E[%p1%dX, )"
    R"(ed=\E[J, el=\E[K, home=\E[H, hpa=\E[%i%p1%dG, ich=\E[%p1%d@, il=\E[%p1%dL, il1=\E[L, )"
    R"(ind=\n, indn=\E[%p1%dS, op=\E[39;49m, rev=\E[7m, setab=\E[4%p1%dm, setaf=\E[3%p1%dm, )"
    R"(sgr0=\E[0;10m, vpa=\E[%i%p1%dd, )";

// cygwin
constexpr const char* cygwin =
    R"(am, msgr, colors#8, bold=\E[1m, clear=\E[H\E[J, cr=\r, cub=\E[%p1%dD, cub1=^H, )"
    R"(cud=\E[%p1%dB, cud1=\E[B, cuf=\E[%p1%dC, cuf1=\E[C, cup=\E[%i%p1%d;%p2%dH, )"
    R"(cuu=\E[%p1%dA, cuu1=\E[A, dl=\E[%p1%dM, dl1=\E[M, ed=\E[J, el=\E[K, home=\E[H, )"
    R"(hpa=\E[%i%p1%dG, ich=\E[%p1%d@, ich1=\E[@, il=\E[%p1%dL, il1=\E[L, ind=\n, )"
    R"(op=\E[39;49m, rev=\E[7m, rmir=\E[4l, setab=\E[4%p1%dm, setaf=\E[3%p1%dm, sgr0=\E[0;10m, )"
    R"(smir=\E[4h, vpa=\E[%i%p1%dd, )";

// hurd, whose clear is a full reset (ESC c), which shows the cursor again.
constexpr const char* hurd =
    R"(am, bce, msgr, xenl, colors#8, blink=\E[5m, bold=\E[1m, civis=\E[?25l, clear=\Ec, )"
    R"(cnorm=\E[?25h, cr=\r, csr=\E[%i%p1%d;%p2%dr, cub=\E[%p1%dD, cub1=^H, cud=\E[%p1%dB, )"
    R"(cud1=\E[B, cuf=\E[%p1%dC, cuf1=\E[C, cup=\E[%i%p1%d;%p2%dH, cuu=\E[%p1%dA, )"
    R"(cuu1=\E[A, dl=\E[%p1%dM, dl1=\E[M, ech=\E[%p1%dX, ed=\E[J, el=\E[K, home=\E[H, )"
    R"(hpa=\E[%i%p1%dG, ich=\E[%p1%d@, il=\E[%p1%dL, il1=\E[L, ind=\E[S, indn=\E[%p1%dS, )"
    R"(op=\E[39;49m, rev=\E[7m, rmir=\E[4l, setab=\E[4%p1%dm, setaf=\E[3%p1%dm, )"
    R"(sgr0=\E[0m, smir=\E[4h, vpa=\E[%i%p1%dd, )";

// The same without ed: the reset is the only way to clear.
constexpr const char* hurdWithoutEd =
    R"(am, bce, msgr, xenl, colors#8, civis=\E[?25l, clear=\Ec, cnorm=\E[?25h, cr=\r, )"
    R"(csr=\E[%i%p1%d;%p2%dr, cub1=^H, cud1=\E[B, cuf1=\E[C, cup=\E[%i%p1%d;%p2%dH, )"
    R"(cuu1=\E[A, el=\E[K, home=\E[H, ind=\E[S, op=\E[39;49m, setab=\E[4%p1%dm, )"
    R"(setaf=\E[3%p1%dm, sgr0=\E[0m, )";

using Frame = std::function<void(Screen&)>;

// The last frame's bytes, after a redraw of the blank grid and the frames before it.
std::string lastFrame(const char* entry, const std::vector<Frame>& frames, int rows = screenRows,
                      int columns = screenColumns) {
  FrameWriter writer(testing_support::infocmpCapabilities(entry));
  writer.setSize(rows, columns);
  Screen screen;
  Grid shown = screen.grid();
  writer.redraw(shown);
  screen.clearChangedRows();
  std::string bytes;
  for (const Frame& frame : frames) {
    frame(screen);
    bytes = writer.update(shown, screen.grid(), screen.changedRows(), screen.scrolls(),
                          &screen.changedColumns());
    screen.clearChangedRows();
    screen.clearScrolls();
  }
  return bytes;
}

// A window of rows 8-19 filled with records as the list writes them, then one more: the window
// scrolls by one row.
const std::vector<Frame> scrollOfOneRecord = {
    [](Screen& s) {
      s.setColors(15, 0);
      s.setViewport(8, 19);
      for (const char* record :
           {"Delaware       Dover", "Pennsylvania   Harrisburg", "New Jersey     Trenton",
            "Georgia        Atlanta", "Connecticut    Hartford", "Massachusetts  Boston",
            "Maryland       Annapolis", "South Carolina Columbia", "New Hampshire  Concord",
            "Virginia       Richmond", "New York       Albany"}) {
        s.printLine(record);
      }
    },
    [](Screen& s) { s.printLine("North Carolina Raleigh"); },
};

// A row of text cut short: its last 57 cells turn blank, up to the row's end.
const std::vector<Frame> eraseToLineEnd = {
    [](Screen& s) {
      s.setCursor(10, 1);
      s.printText(std::string(60, 'x'));
    },
    [](Screen& s) {
      s.setCursor(10, 4);
      s.printText(std::string(57, ' '));
    },
};

// A band of blue across the middle of a row: 30 blanks on blue between black ones.
const std::vector<Frame> blankRunOnBlue = {
    [](Screen& s) {
      s.setColors(7, 1);
      s.setCursor(12, 21);
      s.printText(std::string(30, ' '));
    },
};

// Two letters changed on each side of a blank whose foreground differs: the blank is a space.
const std::vector<Frame> stepOverABlank = {
    [](Screen& s) {
      s.setCursor(5, 1);
      s.printText("a");
      s.setColors(4, 0);
      s.printText(" ");
      s.setColors(7, 0);
      s.printText("b");
    },
    [](Screen& s) {
      s.setCursor(5, 1);
      s.printText("A B");
    },
};

// Blinking text with blanks in it written over other text: the blanks are sent without blink or
// reverse.
const std::vector<Frame> blinkingWithBlanks = {
    [](Screen& s) {
      s.setCursor(12, 1);
      s.printText("bxxc");
    },
    [](Screen& s) {
      s.setColors(16 + 14, 0);
      s.setCursor(12, 1);
      s.printText("b  c");
    },
};

// The bottom-right cell.
const std::vector<Frame> bottomRight = {
    [](Screen& s) {
      s.resetViewport();
      s.setCursor(25, 79);
      s.printText("yz");
    },
};

// The home screen's title, white on black.
const std::vector<Frame> title = {
    [](Screen& s) {
      s.setColors(15, 0);
      s.setCursor(3, 26);
      s.printText("Orvelind");
    },
};

// A full screen of text, then cleared: a frame that is mostly blank.
const std::vector<Frame> clearedScreen = {
    [](Screen& s) {
      s.resetViewport();
      for (int row = 1; row <= 25; ++row) {
        s.setCursor(row, 1);
        s.printText(std::string(70, 'r'));
      }
    },
    [](Screen& s) {
      s.setViewport(1, 24);
      s.clearScreen();
      s.printText("Hi");
    },
};

struct Case {
  const char* what;
  const char* entry;
  const std::vector<Frame>& frames;
  std::string bytes;
};

TEST(FrameWriterTerminals, EachKindOfDescriptionGetsItsOwnFewestBytes) {
  const Case cases[] = {
      // A scroll: the region set to the window once (kept for the next), a line feed at its
      // bottom, and only the record; without bce the row scrolled in is painted; without csr
      // the band's top row deleted and one inserted below it.
      {"xterm256color: the window scrolls by a region and a line feed", xterm256color,
       scrollOfOneRecord, "\x1b[8;19r\x1b[19;1H\n\x1b[ANorth Carolina Raleigh"},
      {"xtermDirect: the same scroll on direct colour", xtermDirect, scrollOfOneRecord,
       "\x1b[8;19r\x1b[19;1H\n\x1b[ANorth Carolina Raleigh"},
      {"linux16color: the same scroll on 16 colours", linux16color, scrollOfOneRecord,
       "\x1b[8;19r\x1b[19;1H\n\x1b[ANorth Carolina Raleigh"},
      {"kittyDirect: without bce the row scrolled in is painted", kittyDirect, scrollOfOneRecord,
       "\x1b[8;19r\x1b[19;1H\n\x1b[ANorth Carolina Raleigh\n\r" + std::string(80, ' ')},
      {"qansi: the region's own scroll (ind), no moves with attributes on, the last cell inserted",
       qansi, scrollOfOneRecord,
       "\x1b[8;19r\x1b[m\x0f\x1b[19;1H\x1b[S\x1b[A\x1b[1m\x1b[37m\x1b[40mNorth\x1b[m\x0f\x1b[C\x1b["
       "1m\x1b[37m\x1b[40mCarolina\x1b[m\x0f\x1b[C\x1b[1m\x1b[37m\x1b[40mRaleigh\x1b[m\x0f\x1b["
       "B\r\x1b[40m" +
           std::string(79, ' ') + "\x1b[D \x1b[D\x1b[1@ "},
      {"xtermMono: without colours the new row needs nothing", xtermMono, scrollOfOneRecord,
       "\x1b[8;19r\x1b[19;1H\n\x1b[ANorth\x1b[CCarolina\x1b[CRaleigh\x1b[25;80H"},
      {"ansi: without csr: a line deleted at the top, one inserted at the bottom", ansi,
       scrollOfOneRecord,
       "\x1b[8d\r\x1b[M\x1b[19;1H\x1b[L\x1b[18;1HNorth\x1b[CCarolina\x1b[CRaleigh\x1b[B\r\x1b[0;"
       "10m\x1b[40m" +
           std::string(80, ' ') + "\x1b[25;80H"},
      {"cygwin: the same without csr", cygwin, scrollOfOneRecord,
       "\x1b[8d\r\x1b[M\x1b[19;1H\x1b[L\x1b[18;1HNorth\x1b[CCarolina\x1b[CRaleigh\x1b[B\r\x1b[0;"
       "10m\x1b[40m" +
           std::string(80, ' ') + "\x1b[25;80H"},
      // An erase: to the line's end where the terminal erases in the pen's background, or
      // has no colours; spaces where it does not.
      {"xterm256color: el for the trailing blanks", xterm256color, eraseToLineEnd, "\x1b[4G\x1b[K"},
      {"linux16color: el for the trailing blanks", linux16color, eraseToLineEnd, "\x1b[4G\x1b[K"},
      {"xtermMono: el without colours", xtermMono, eraseToLineEnd, "\x1b[10;4H\x1b[K\x1b[25;80H"},
      {"kittyDirect: spaces without bce", kittyDirect, eraseToLineEnd,
       "\x1b[4G" + std::string(57, ' ')},
      {"qansi: spaces without bce", qansi, eraseToLineEnd, "\x1b[4G" + std::string(57, ' ')},
      {"ansi: spaces without bce", ansi, eraseToLineEnd,
       "\x1b[10;4H" + std::string(57, ' ') + "\x1b[25;80H"},
      // A run of blanks on blue in the middle of a row: ech, or spaces; nothing without colours.
      {"xterm256color: ech in the pen's background", xterm256color, blankRunOnBlue,
       "\x1b[12;21H\x1b[48;5;19m\x1b[30X"},
      {"xtermDirect: ech on the RGB blue", xtermDirect, blankRunOnBlue,
       "\x1b[12;21H\x1b[48:2::0:0:170m\x1b[30X"},
      {"linux16color: ech, blue set the 16-colour way", linux16color, blankRunOnBlue,
       "\x1b[12;21H\x1b[44;25m\x1b[30X"},
      {"kittyDirect: spaces without bce", kittyDirect, blankRunOnBlue,
       "\x1b[12;21H\x1b[48:2:0:0:170m" + std::string(30, ' ')},
      {"qansi: spaces, blue in setb's order", qansi, blankRunOnBlue,
       "\x1b[12;21H\x1b[44m" + std::string(30, ' ')},
      {"xtermMono: nothing: the blanks look the same", xtermMono, blankRunOnBlue, ""},
      {"cygwin: spaces without bce", cygwin, blankRunOnBlue,
       "\x1b[12;21H\x1b[44m" + std::string(30, ' ') + "\x1b[25;80H"},
      // A blank whose foreground differs is stepped over by a space, never a move.
      {"xterm256color: one space between the letters", xterm256color, stepOverABlank, "\rA B"},
      {"xtermMono: one space between the letters", xtermMono, stepOverABlank,
       "\x1b[20A\rA B\x1b[25;80H"},
      {"ansi: one space between the letters", ansi, stepOverABlank, "\x1b[5d\rA B\x1b[25;80H"},
      // Blinking text with blanks: the blanks go without blink or reverse.
      {"xterm256color: blink, and the blanks plain", xterm256color, blinkingWithBlanks,
       "\r\x1b[5m\x1b[38;5;227mb\x1b(B\x1b[m\x1b[48;5;16m  \x1b[5m\x1b[38;5;227mc"},
      {"kittyDirect: reverse where there is no blink", kittyDirect, blinkingWithBlanks,
       "\r\x1b[7m\x1b[38:2:255:255:85mb\x1b(B\x1b[m\x1b[40m  \x1b[7m\x1b[38:2:255:255:85mc"},
      {"linux16color: reverse where blink cannot go with colour (ncv)", linux16color,
       blinkingWithBlanks, "\r\x1b[7m\x1b[33;1mb\x1b[m\x0f\x1b[40;25m  \x1b[7m\x1b[33;1mc"},
      {"qansi: blink, bold for the bright colour", qansi, blinkingWithBlanks,
       "\r\x1b[1m\x1b[5m\x1b[33mb\x1b[m\x0f\x1b[40m  \x1b[1m\x1b[5m\x1b[33mc"},
      {"xtermMono: reverse, and the blanks plain", xtermMono, blinkingWithBlanks,
       "\x1b[13A\r\x1b[1m\x1b[7mb\x1b[m  \x1b[1m\x1b[7mc\x1b[25;80H"},
      {"cygwin: reverse where there is no blink", cygwin, blinkingWithBlanks,
       "\x1b[13A\r\x1b[1m\x1b[7m\x1b[33mb\x1b[0;10m\x1b[40m  \x1b[1m\x1b[7m\x1b[33mc\x1b[25;80H"},
      // The title: the palette in each description's own form.
      {"xterm256color: white as the nearest of 256", xterm256color, title,
       "\n\n\x1b[25C\x1b[38;5;231mOrvelind"},
      {"xtermDirect: white as RGB in the ITU form", xtermDirect, title,
       "\n\n\x1b[25C\x1b[38:2::255:255:255mOrvelind"},
      {"kittyDirect: white as RGB without the colour-space field", kittyDirect, title,
       "\x1b[3;26H\x1b[38:2:255:255:255mOrvelind"},
      {"linux16color: bright white by setaf's own bold", linux16color, title,
       "\n\n\x1b[25C\x1b[37;1mOrvelind"},
      {"qansi: white as bold and setf 7", qansi, title, "\x1b[3;26H\x1b[1m\x1b[37mOrvelind"},
      {"xtermMono: bold alone, and the cursor parked on a blank", xtermMono, title,
       "\x1b[3;26H\x1b[1mOrvelind\x1b[25;80H"},
      // The bottom-right cell: written where the cursor waits after it, inserted where it would
      // wrap at once (ich1 or ich), never scrolling the screen.
      {"xterm256color: written", xterm256color, bottomRight, "\x1b[25;79H\x1b[38;5;248myz"},
      {"xtermMono: written, the cursor parked on the last blank", xtermMono, bottomRight,
       "\byz\x1b[25;78H"},
      {"qansi: inserted by ich1", qansi, bottomRight, "\x1b[D\x1b[37my\x1b[Dz\x1b[D\x1b[1@y"},
      {"ansi: inserted by ich with 1", ansi, bottomRight,
       "\x1b[D\x1b[37my\x1b[Dz\x1b[D\x1b[1@y\x1b[2D"},
      {"cygwin: inserted by ich1, shorter than smir and rmir", cygwin, bottomRight,
       "\b\x1b[37my\bz\b\x1b[@y\b\b"},
      // A frame that is mostly blank: cleared, in the grid's background by home and ed where the
      // terminal erases so.
      {"xterm256color: clear in black", xterm256color, clearedScreen,
       "\x1b(B\x1b[m\x1b[48;5;16m\x1b[H\x1b[J\x1b[38;5;248mHi"},
      {"xtermDirect: clear in black", xtermDirect, clearedScreen,
       "\x1b(B\x1b[m\x1b[40m\x1b[H\x1b[J\x1b[38:2::170:170:170mHi"},
      {"linux16color: clear in black", linux16color, clearedScreen,
       "\x1b[m\x0f\x1b[40;25m\x1b[H\x1b[J\x1b[37;22mHi"},
      {"xtermMono: clear", xtermMono, clearedScreen, "\x1b[m\x1b[H\x1b[2JHi\x1b[25;80H"},
  };
  for (const Case& c : cases) EXPECT_EQ(lastFrame(c.entry, c.frames), c.bytes) << c.what;
}

// A clear that resets the terminal (ESC c) shows the cursor again: whatever the writer sends for
// a whole redraw (on a larger terminal, with the notice, after a frame that changed most rows),
// the bytes after the last reset hide the cursor again, or no reset is sent at all.
TEST(FrameWriterTerminals, AClearThatResetsTheTerminalLeavesTheCursorHidden) {
  const auto cursorHiddenAfterTheLastReset = [](const std::string& bytes) {
    const std::size_t reset = bytes.rfind(
        "\x1b"
        "c");
    return reset == std::string::npos || bytes.find("\x1b[?25l", reset + 2) != std::string::npos;
  };
  const struct {
    const char* entry;
    bool resets;  // whether a reset may be sent at all
  } descriptions[] = {{hurd, false}, {hurdWithoutEd, true}};
  const struct {
    const char* what;
    int rows, columns;
    bool edgeRowWritten;  // row 25 holds text: on 80x24 the notice shows
  } sizes[] = {{"a larger terminal", 30, 100, false},
               {"the notice of a small one", 20, 60, false},
               {"the notice of 80x24 for a row 25 in use", 24, 80, true}};
  for (const auto& description : descriptions) {
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::string(description.entry == hurd ? "hurd, " : "hurd without ed, ") +
                   size.what);
      FrameWriter writer(testing_support::infocmpCapabilities(description.entry));
      writer.setSize(size.rows, size.columns);
      Screen screen;
      if (size.edgeRowWritten) {
        screen.setCursor(25, 1);
        screen.printText("bottom");
      }
      Grid shown = screen.grid();
      screen.clearChangedRows();
      const std::string redrawn = writer.redraw(shown);
      EXPECT_TRUE(cursorHiddenAfterTheLastReset(redrawn)) << redrawn;
      EXPECT_EQ(redrawn.find("\x1b"
                             "c") != std::string::npos,
                description.resets)
          << redrawn;

      // Most rows changed at once: a frame that may start from a cleared screen.
      for (int row = 3; row <= 22; ++row) {
        screen.setCursor(row, 1);
        screen.printText(std::string(60, 'x'));
      }
      const std::string frame = writer.update(shown, screen.grid(), screen.changedRows(),
                                              screen.scrolls(), &screen.changedColumns());
      EXPECT_TRUE(cursorHiddenAfterTheLastReset(frame)) << frame;
    }
  }
}

}  // namespace
}  // namespace console::tty
