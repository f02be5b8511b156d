#pragma once
// Text from outside the program (a command-line argument, $TERM) as it may be quoted on the
// user's terminal: a control byte (an escape sequence hidden in it) shows as '?', so quoting the
// text can never drive the terminal.

#include <string>
#include <string_view>

namespace console::tty {

inline std::string quotedOnTerminal(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return shown;
}

}  // namespace console::tty
