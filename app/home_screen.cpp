/*
 * Writes the home screen's title, date and key menu straight to the program's console; the header
 * sets its own colours and leaves 15 on 0 in force, while the menu line sets none and takes
 * whatever colours were set before it.
 */
#include "app/home_screen.h"

#include "clock/random.h"
#include "clock/time_format.h"

namespace app {

void drawHeader(Program& program) {
  console::TextConsole& con = program.console();
  con.setColors(15, 0);
  con.setCursor(3, clocks::roundToInt(program.values().titleColumn));
  // The line end brings the cursor to row 4, where the date goes.
  con.printLine(program.values().titleText);
  con.setColors(14, 0);
  con.tabTo(3);
  con.printLine(clocks::formatTimestamp(clocks::now(program.clock()), "mmmm dd, yyyy  dddd",
                                        program.settings()));
  con.setColors(15, 0);
}

void drawMenuLine(Program& program, int row) {
  console::TextConsole& con = program.console();
  con.setCursor(row, 3);
  con.printText("F2 > Scroll");
  con.tabTo(30);
  con.printText("F4 > Quiz");
  con.tabTo(60);
  con.printLine("F9 > Quit");
}

}  // namespace app
