// The program in a web page (the web edition): the page's grid and keys, the browser's clock and
// language. When the program ends (Esc, F9, the break key, a fatal error) the grid keeps what the
// program left on it (blank after Esc and F9, which clear it on the way out), the page says with
// which status it ended, and a key or a click starts it again from the top.

#include "app/program.h"
#include "editions/web/browser_clock.h"
#include "editions/web/page_terminal.h"

int main() {
  clocks::BrowserClock clock;
  console::web::PageTerminal terminal(clock);
  for (;;) {
    const app::Outcome outcome =
        app::runProgram(terminal, clock, clocks::readBrowserRegionalSettings());
    // The report stays on the screen; the browser's console keeps it too.
    terminal.awaitNewStart(app::leaveReport(outcome));
  }
}
