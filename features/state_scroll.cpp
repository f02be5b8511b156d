#include "features/state_scroll.h"

#include <string>

#include "console/colors.h"
#include "context/header_and_menu.h"

namespace features {

namespace color = console::color;

namespace {

// The prompts, each shown and said.
constexpr const char* stopPrompt = "Stop Scrolling With Either ( E ) or ( S )";
constexpr const char* continuePrompt = "Touch C key to continue";

// The key's text with a-z turned into capitals; two-byte keys stay as they are.
std::string capitalised(std::string key) {
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// The heading on row 6 and the stop prompt on row 22; from then on a line end on row 21 scrolls
// rows 7-21 only.
void drawScrollScreen(context::Context& ctx) {
  console::TextConsole& con = ctx.console;
  con.resetViewport();
  con.clearScreen();
  context::drawHeader(ctx);

  con.setCursor(6, 18);
  con.setColors(color::lightGreen, color::black);
  con.printText("States");
  con.tabTo(38);
  con.printLine("Capitals");
  con.setColors(color::brightWhite);

  con.setCursor(22, 1);
  con.printLine(ctx.values.blankRow);
  con.setCursor(22, 4);
  con.setColors(color::lightBlue, color::black);
  con.printLine(stopPrompt);
  con.announce(console::Announcement::Kind::prompt, stopPrompt);
  con.setColors(color::brightWhite, color::black);

  con.setViewport(7, 21);
}

// One record a second, until the fiftieth or until E or S is read. Where a key stopped it, the
// listener is told the record it stopped at (speech may have been cut short by the key).
void listStates(context::Context& ctx) {
  console::TextConsole& con = ctx.console;
  ctx.states.rewindStates();
  con.checkKeyTraps();

  for (int record = 1; record <= content::stateCount; ++record) {
    const content::StateRecord entry = ctx.states.readNextState();
    con.checkKeyTraps();
    con.tabTo(15);
    con.printText(entry.state);
    con.tabTo(38);
    con.printLine(entry.capital);
    con.announce(console::Announcement::Kind::record, entry.state + ", " + entry.capital);
    // Any key ends the wait, so a key held down runs the list fast.
    con.sleepSeconds(1);
    const std::string key = capitalised(con.readKey());
    const bool stop = key == "S" || key == "E";
    con.checkKeyTraps();
    if (stop) {
      con.announce(console::Announcement::Kind::stop,
                   "Stopped at " + entry.state + ", " + entry.capital);
      return;
    }
  }
}

// The prompt to continue on row 22, then C restarts the program.
[[noreturn]] void awaitContinue(context::Context& ctx) {
  console::TextConsole& con = ctx.console;
  con.resetViewport();
  con.setCursor(22, 1);
  con.printLine(ctx.values.blankRow);
  con.setCursor(22, 5);
  con.printLine(continuePrompt);
  con.announce(console::Announcement::Kind::prompt, continuePrompt);

  for (;;) {
    // Only a key pressed from now on ends the wait; the read takes the oldest unread key.
    con.sleepSeconds(0);
    const bool restart = capitalised(con.readKey()) == "C";
    con.checkKeyTraps();
    if (restart) con.restartProgram();
  }
}

}  // namespace

void StateScroll(context::Context& ctx) {
  drawScrollScreen(ctx);
  listStates(ctx);
  awaitContinue(ctx);
}

}  // namespace features
