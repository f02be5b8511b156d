#pragma once
// One key-down as the keyboard sees it, whatever terminal it came from.

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// The character code of Esc: the ordinary key readKey gives for it, and the byte that opens a
// terminal's key sequences.
inline constexpr std::uint8_t escapeCode = 27;
// The character codes of the other keys that are control characters on the PC.
inline constexpr std::uint8_t backspaceCode = 8;
inline constexpr std::uint8_t tabCode = 9;
inline constexpr std::uint8_t enterCode = 13;

struct KeyPress {
  enum class Kind : std::uint8_t {
    ordinary,   // carries a character byte 1-255 (Esc = escapeCode, letters as typed)
    extended,   // carries a PC keyboard scan code (F2 = 60, Up = 72, Alt+X = 45)
    shiftType,  // Shift, Ctrl, Alt or a lock key by itself: nothing to read, but it ends a wait
    breakKey,   // Ctrl+C: ends the program from the next step boundary
    pauseKey,   // Ctrl+S or Pause: holds the program until the next key-down
  };
  Kind kind = Kind::ordinary;
  std::uint8_t code = 0;
  bool operator==(const KeyPress&) const = default;

  static constexpr KeyPress ordinaryKey(std::uint8_t byte) { return {Kind::ordinary, byte}; }
  static constexpr KeyPress extendedKey(std::uint8_t scan) { return {Kind::extended, scan}; }
};

// Scan codes of the extended keys the program can meet.
namespace scan {
inline constexpr std::uint8_t f1 = 59;  // F1-F10 are 59-68
inline constexpr std::uint8_t f2 = 60;
inline constexpr std::uint8_t f4 = 62;
inline constexpr std::uint8_t f9 = 67;
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t pageUp = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t pageDown = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;

// F1-F12 by number: F11 and F12 do not follow F10.
constexpr std::uint8_t functionKey(int number) {
  if (number == 11) return f11;
  if (number == 12) return f12;
  return static_cast<std::uint8_t>(f1 + number - 1);
}

// The scan code of Alt with the character of a US keyboard's key (either case of a letter;
// Backspace as 8 or 127, Enter, Tab), for the keys that have one.
constexpr std::optional<std::uint8_t> altOf(char c) {
  constexpr std::string_view letterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::uint8_t rowStarts[] = {16, 30, 44};
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (int row = 0; row < 3; ++row) {
    if (const auto at = letterRows[row].find(lower); at != std::string_view::npos) {
      return static_cast<std::uint8_t>(rowStarts[row] + at);
    }
  }
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  switch (c) {
    case '0':
      return 129;
    case '-':
      return 130;
    case '=':
      return 131;
    case '[':
      return 26;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    case 127:
    case backspaceCode:
      return 14;
    case enterCode:
      return 28;
    case tabCode:
      return 165;
    default:
      return std::nullopt;
  }
}
}  // namespace scan

}  // namespace console
