// The program on the real terminal and the real clock: sets the locale, reads the regional
// settings once, runs the program and gives the terminal back before the exit status.

#include <clocale>
#include <csignal>
#include <cstdio>
#include <optional>

#include "app/program.h"
#include "clock/regional_settings.h"
#include "clock/system_clock.h"
#include "console/terminal/curses_terminal.h"
#include "console/text_console.h"

int main() {
  std::setlocale(LC_ALL, "");
  const clocks::RegionalSettings settings = clocks::readRegionalSettings();
  clocks::SystemClock clock;

  std::optional<console::CursesTerminal> terminal;
  try {
    terminal.emplace(clock);
  } catch (const console::TerminalUnavailable& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }

  try {
    console::TextConsole con(*terminal, clock);
    app::Program program(con, clock, settings);
    const app::Outcome outcome = program.run();
    terminal->restore();
    // The report vanished with the screen; leave it where the user can still read it.
    if (!outcome.fatalMessage.empty()) std::fprintf(stderr, "orvelind: %s\n", outcome.fatalMessage.c_str());
    return outcome.status;
  } catch (const console::TerminalSignalled& signalled) {
    terminal->restore();
    std::signal(signalled.signal, SIG_DFL);
    std::raise(signalled.signal);
    return 128 + signalled.signal;
  }
}
