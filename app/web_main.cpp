// The program in a web page (the web edition): the page's grid and keys, the browser's clock and
// language. When the program ends (Esc, F9, the break key, a fatal error) its last screen stays,
// the page says with which status it ended, and a key or a click starts it again from the top.

#include <cstdio>

#include "app/program.h"
#include "console/text_console.h"
#include "console/web/page_clock.h"
#include "console/web/page_terminal.h"
#include "runtime/random.h"

int main() {
  console::PageClock clock;
  console::PageTerminal terminal(clock);
  for (;;) {
    app::Outcome outcome;
    {
      console::TextConsole con(terminal, clock);
      runtime::RandomGenerator random;
      app::Program program(con, clock, console::readBrowserRegionalSettings(), random);
      outcome = program.run();
    }
    // The report stays on the screen; the browser's console keeps it too.
    if (!outcome.fatalMessage.empty())
      std::fprintf(stderr, "orvelind: %s\n", outcome.fatalMessage.c_str());
    terminal.awaitNewStart(outcome.status);
  }
}
