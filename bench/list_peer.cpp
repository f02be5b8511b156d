// The list screen as a small program on the terminal library's screens would write it, for the
// bench to set beside ours: the same header, headings and prompt in the same colours, the same
// fifty records from the state table, in a scroll region of rows 7-21 (setscrreg, scrollok), one
// record a second. As in the program, a key press ends the second early and E or S stops the
// list; then C ends it. The library decides every byte: each getch refreshes the screen.

#include <curses.h>

#include <clocale>
#include <ctime>

#include "content/state_table.h"

namespace {

// The colour pairs of the program's palette on a 256-colour terminal, on its black (16).
enum Pair : short { brightWhite = 1, yellow, lightGreen, lightBlue };

void definePairs() {
  start_color();
  const bool full = COLORS >= 256;
  init_pair(brightWhite, full ? 231 : COLOR_WHITE, full ? 16 : COLOR_BLACK);
  init_pair(yellow, full ? 227 : COLOR_YELLOW, full ? 16 : COLOR_BLACK);
  init_pair(lightGreen, full ? 83 : COLOR_GREEN, full ? 16 : COLOR_BLACK);
  init_pair(lightBlue, full ? 63 : COLOR_BLUE, full ? 16 : COLOR_BLACK);
}

void drawScreen() {
  bkgdset(COLOR_PAIR(brightWhite));
  erase();
  attrset(COLOR_PAIR(brightWhite));
  mvaddstr(2, 25, "Orvelind Capitols/States");
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%B %d, %Y  %A", &local);
  attrset(COLOR_PAIR(yellow));
  mvaddstr(3, 2, date);
  attrset(COLOR_PAIR(lightGreen));
  mvaddstr(5, 17, "States");
  mvaddstr(5, 37, "Capitals");
  attrset(COLOR_PAIR(lightBlue));
  mvaddstr(21, 3, "Stop Scrolling With Either ( E ) or ( S )");
  attrset(COLOR_PAIR(brightWhite));
}

bool isStop(int key) {
  return key == 's' || key == 'S' || key == 'e' || key == 'E';
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  curs_set(0);
  definePairs();
  drawScreen();

  setscrreg(6, 20);
  scrollok(stdscr, TRUE);
  move(6, 0);
  timeout(1000);
  content::StateTable table;
  table.rewindStates();
  for (int record = 1; record <= content::stateCount; ++record) {
    const content::StateRecord entry = table.readNextState();
    int row = 0;
    int column = 0;
    getyx(stdscr, row, column);
    (void)column;
    mvaddstr(row, 14, entry.state.c_str());
    mvaddstr(row, 37, entry.capital.c_str());
    addch('\n');
    if (isStop(getch())) break;
  }

  scrollok(stdscr, FALSE);
  setscrreg(0, LINES - 1);
  move(21, 0);
  clrtoeol();
  mvaddstr(21, 4, "Touch C key to continue");
  timeout(-1);
  for (int key = getch(); key != 'c' && key != 'C'; key = getch()) {
  }
  endwin();
  return 0;
}
