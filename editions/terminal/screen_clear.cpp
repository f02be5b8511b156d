// Clears without a reset. The search for ESC c goes on past a match: a command of the terminal's
// own may begin with it and a reset stand later in the same sequence.

#include "editions/terminal/screen_clear.h"

namespace console::tty {

bool resetsTerminal(const std::string& sequence) {
  static const std::string reset =
      "\x1b"
      "c";
  for (std::size_t at = sequence.find(reset); at != std::string::npos;
       at = sequence.find(reset, at + 1)) {
    if (at + 2 == sequence.size() || sequence[at + 2] == '\x1b') return true;
  }
  return false;
}

bool removeTerminalResets(TerminalCapabilities& capabilities) {
  for (std::string* erase :
       {&capabilities.clearToEndOfLine, &capabilities.eraseCharacters, &capabilities.clearToEnd}) {
    if (resetsTerminal(*erase)) erase->clear();
  }
  if (!resetsTerminal(capabilities.clearScreen)) return false;
  if (!capabilities.clearToEnd.empty()) {
    capabilities.clearScreen.clear();
    return false;
  }
  capabilities.clearScreen += capabilities.hideCursor;
  return true;
}

std::string clearedHome(const TerminalCapabilities& capabilities) {
  return capabilities.clearScreen.empty()
             ? withParameters(capabilities.cursorAddress, 0, 0) + capabilities.clearToEnd
             : capabilities.clearScreen;
}

}  // namespace console::tty
