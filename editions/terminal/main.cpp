// The program on the real terminal and the real clock: sets the locale, reads the regional
// settings once, runs the program and gives the terminal back before the exit status.
//
// The program itself takes no command line. Only --help and --version are answered, on standard
// output and before anything touches the terminal; any other argument is a usage error (status 2).

#include <clocale>
#include <cstdio>
#include <optional>
#include <string_view>

#include "app/program.h"
#include "clock/system_clock.h"
#include "editions/terminal/locale_regional_settings.h"
#include "editions/terminal/quoted_text.h"
#include "editions/terminal/tty_terminal.h"

#ifndef ORVELIND_VERSION
#define ORVELIND_VERSION "unknown"
#endif

namespace {

constexpr const char* helpText =
    "Usage: orvelind [--help | --version]\n"
    "A full-screen learning toy about the fifty US states and their capitals.\n"
    "Run it without arguments in a terminal of 80x25 or larger (centred there);\n"
    "80x24, 80x23 and 80x22 serve too, leaving off the grid's blank edge rows.\n"
    "\n"
    "Home screen: F2 the list of states, F4 the capital quiz, F9 or Esc quit.\n"
    "The list: E or S stops it, then C goes back to the home screen; any other key\n"
    "(Esc too) shows the next state at once.\n"
    "The quiz: any key (Esc too) shows the answer at once; 4 goes back to the home\n"
    "screen. Keys are read one a question: a 4 typed while the answer blinks is\n"
    "read by the next question, so the home screen comes back 5 to 10 s later.\n"
    "F4 in the list opens the quiz, F2 in the quiz the list; in a screen opened so,\n"
    "both keys only end a wait, as each screen's own key always does.\n"
    "A question that would show a state twice starts the quiz over, its fifty\n"
    "questions counted afresh (no number is shown), so it seldom reaches the end.\n"
    "Anywhere: F9 quit, Ctrl+C break, Ctrl+S pause, Ctrl+Z suspend.\n"
    "\n"
    "More in the manual page orvelind(6): man orvelind once installed, or\n"
    "man -l doc/orvelind.6 in the source tree.\n";

constexpr const char* versionText = "orvelind (Orvelind Capitols/States) " ORVELIND_VERSION "\n";

// The answer to the command line, when there is one: the exit status once it has been given.
std::optional<int> answerArguments(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument != "--help" && argument != "--version") {
      std::fprintf(stderr, "orvelind: unknown argument '%s' (try 'orvelind --help')\n",
                   console::tty::quotedOnTerminal(argument).c_str());
      return 2;
    }
  }
  const bool help = std::string_view(argv[1]) == "--help";
  std::fputs(help ? helpText : versionText, stdout);
  // An answer that never arrived (a closed pipe, a full disk) is a failure, as for any command.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "orvelind: cannot write the %s\n", help ? "help" : "version");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> answered = answerArguments(argc, argv)) return *answered;
  std::setlocale(LC_ALL, "");
  const clocks::RegionalSettings settings = clocks::readLocaleRegionalSettings();
  clocks::SystemClock clock;

  std::optional<console::tty::TtyTerminal> terminal;
  try {
    terminal.emplace(clock);
  } catch (const console::tty::TerminalUnavailable& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }

  // An ending signal ends the process by that signal, after the terminal is given back.
  return app::leaveReport(app::runProgram(*terminal, clock, settings));
}
