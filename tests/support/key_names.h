#pragma once
// The keys the tests press, named once: as key presses, for the simulated terminal (keys::), and
// as the bytes an xterm sends for them, for the real program under a pseudo-terminal (xtermKeys::,
// its terminfo entry's kf2, kf4, kf9, the default terminal of the pseudo-terminal harness).

#include <cstdint>
#include <optional>
#include <string>

#include "console/key_press.h"

namespace testing_support {

namespace keys {
inline constexpr console::KeyPress esc = console::KeyPress::ordinaryKey(console::escapeCode);
inline constexpr console::KeyPress breakKey{console::KeyPress::Kind::breakKey, 0};
inline constexpr console::KeyPress pauseKey{console::KeyPress::Kind::pauseKey, 0};
inline constexpr console::KeyPress shift{console::KeyPress::Kind::shiftType, 0};
// F1-F12.
constexpr console::KeyPress f(int n) {
  return console::KeyPress::extendedKey(console::scan::functionKey(n));
}
constexpr console::KeyPress ch(char c) {
  return console::KeyPress::ordinaryKey(static_cast<std::uint8_t>(c));
}
}  // namespace keys

// A key press as a table's failure shows it: "ord 27", "ext 60", "shift-type", "break", "pause",
// or "nothing".
inline std::string describeKey(const std::optional<console::KeyPress>& press) {
  if (!press) return "nothing";
  switch (press->kind) {
    case console::KeyPress::Kind::ordinary:
      return "ord " + std::to_string(press->code);
    case console::KeyPress::Kind::extended:
      return "ext " + std::to_string(press->code);
    case console::KeyPress::Kind::shiftType:
      return "shift-type";
    case console::KeyPress::Kind::breakKey:
      return "break";
    case console::KeyPress::Kind::pauseKey:
      return "pause";
  }
  return "?";
}

namespace xtermKeys {
inline constexpr const char* esc = "\x1b";
inline constexpr const char* f2 = "\x1bOQ";
inline constexpr const char* f4 = "\x1bOS";
inline constexpr const char* f9 = "\x1b[20~";
}  // namespace xtermKeys

}  // namespace testing_support
