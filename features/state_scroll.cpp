#include "features/state_scroll.h"

#include <string>

#include "context/home_screen.h"

namespace features {

namespace {

// The key's text with a-z turned into capitals; two-byte keys stay as they are.
std::string capitalised(std::string key) {
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

void StateScroll(context::Context& ctx) {
  console::TextConsole& con = ctx.console;
  con.resetViewport();
  con.clearScreen();
  context::drawHeader(ctx);

  con.setCursor(6, 18);
  con.setColors(10, 0);
  con.printText("States");
  con.tabTo(38);
  con.printLine("Capitals");
  con.setColors(15);

  con.setCursor(22, 1);
  con.printLine(ctx.values.blankRow);
  con.setCursor(22, 4);
  con.setColors(9, 0);
  con.printLine("Stop Scrolling With Either ( E ) or ( S )");
  con.setColors(15, 0);

  // From here on a line end on row 21 scrolls rows 7-21 only.
  con.setViewport(7, 21);
  ctx.states.rewindStates();
  con.checkKeyTraps();

  for (int record = 1; record <= content::stateCount; ++record) {
    const content::StateRecord entry = ctx.states.readNextState();
    con.checkKeyTraps();
    con.tabTo(15);
    con.printText(entry.state);
    con.tabTo(38);
    con.printLine(entry.capital);
    // Any key ends the wait, so a key held down runs the list fast.
    con.sleepSeconds(1);
    const std::string key = capitalised(con.readKey());
    const bool stop = key == "S" || key == "E";
    con.checkKeyTraps();
    if (stop) break;
  }

  con.resetViewport();
  con.setCursor(22, 1);
  con.printLine(ctx.values.blankRow);
  con.setCursor(22, 5);
  con.printLine("Touch C key to continue");

  for (;;) {
    // Only a key pressed from now on ends the wait; the read takes the oldest unread key.
    con.sleepSeconds(0);
    const bool restart = capitalised(con.readKey()) == "C";
    con.checkKeyTraps();
    if (restart) con.restartProgram();
  }
}

}  // namespace features
