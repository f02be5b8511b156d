// The console's virtual keys for the keys without a character, and where the keys with a PC Alt
// code sit.

#include "editions/windows/console_key.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "console/cp437.h"

namespace console::windows {

namespace {

using namespace consoleKey;

bool isShiftTypeKey(std::uint16_t virtualKey) {
  return virtualKey == shift || virtualKey == control || virtualKey == menu ||
         virtualKey == capsLock || virtualKey == numLock || virtualKey == scrollLock ||
         (virtualKey >= leftShift && virtualKey <= rightMenu);
}

std::optional<std::uint8_t> extendedScanOfKey(std::uint16_t virtualKey) {
  static constexpr std::array<std::pair<std::uint16_t, std::uint8_t>, 10> named = {{
      {up, scan::up},
      {down, scan::down},
      {left, scan::left},
      {right, scan::right},
      {home, scan::home},
      {end, scan::end},
      {pageUp, scan::pageUp},
      {pageDown, scan::pageDown},
      {insert, scan::insert},
      {del, scan::del},
  }};
  for (const auto& [key, scanCode] : named) {
    if (virtualKey == key) return scanCode;
  }
  if (virtualKey >= f1 && virtualKey <= f12) return scan::functionKey(virtualKey - f1 + 1);
  return std::nullopt;
}

std::optional<std::uint8_t> controlByteOfKey(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case escape:
      return 27;
    case enter:
      return 13;
    case back:
      return 8;
    case tab:
      return 9;
    default:
      return std::nullopt;
  }
}

// The character a US keyboard has at that place of the keyboard (its scan code), lower case: the
// Alt key codes are the US keyboard's, whatever the layout writes there.
std::optional<char> usCharacterAt(std::uint16_t scanCode) {
  constexpr std::string_view rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                       "\\zxcvbnm,./"};
  constexpr std::uint16_t rowStarts[] = {2, 16, 30, 43};
  for (int row = 0; row < 4; ++row) {
    if (scanCode >= rowStarts[row] && scanCode < rowStarts[row] + rows[row].size()) {
      return rows[row][scanCode - rowStarts[row]];
    }
  }
  return std::nullopt;
}

std::optional<std::uint8_t> altScanOfPosition(std::uint16_t scanCode) {
  const std::optional<char> character = usCharacterAt(scanCode);
  if (!character) return std::nullopt;
  return scan::altOf(*character);
}

std::optional<std::uint8_t> byteOfCharacter(char16_t character) {
  // A surrogate is half of a character beyond code page 437's reach; 0 is no character at all.
  if (character == 0 || (character >= 0xD800 && character <= 0xDFFF)) return std::nullopt;
  return unicodeToCp437(character);
}

std::optional<KeyPress> keyPressOf(const ConsoleKeyEvent& event) {
  const std::uint16_t key = event.virtualKey;
  const bool ctrl = (event.controlState & (leftCtrlPressed | rightCtrlPressed)) != 0;
  const bool alt = (event.controlState & (leftAltPressed | rightAltPressed)) != 0;
  if (key == cancel || (key == pause && ctrl)) return KeyPress{KeyPress::Kind::breakKey};
  if (key == pause || (key == numLock && ctrl)) return KeyPress{KeyPress::Kind::pauseKey};
  if (isShiftTypeKey(key)) return KeyPress{KeyPress::Kind::shiftType};
  if (const auto scanCode = extendedScanOfKey(key)) return KeyPress::extendedKey(*scanCode);
  if (const auto byte = controlByteOfKey(key)) return KeyPress::ordinaryKey(*byte);

  // Ctrl and Alt together is AltGr: the character it writes counts.
  const bool altGraph = ctrl && alt;
  const bool letter = key >= 'A' && key <= 'Z';
  if (ctrl && !altGraph) {
    if (key == 'C') return KeyPress{KeyPress::Kind::breakKey};
    if (key == 'S') return KeyPress{KeyPress::Kind::pauseKey};
    if (letter) return KeyPress::ordinaryKey(static_cast<std::uint8_t>(key - 'A' + 1));
    return std::nullopt;
  }
  if (alt && !altGraph) {
    if (const auto scanCode = altScanOfPosition(event.scanCode)) {
      return KeyPress::extendedKey(*scanCode);
    }
    return std::nullopt;
  }
  if (const auto byte = byteOfCharacter(event.character)) return KeyPress::ordinaryKey(*byte);
  return std::nullopt;
}

}  // namespace

std::vector<KeyPress> keyPressesOfConsoleKey(const ConsoleKeyEvent& event) {
  if (!event.keyDown) {
    // Alt released after digits typed on the numeric keypad: the character they make.
    if (event.virtualKey == menu) {
      if (const auto byte = byteOfCharacter(event.character)) {
        return {KeyPress::ordinaryKey(*byte)};
      }
    }
    return {};
  }
  const auto press = keyPressOf(event);
  if (!press) return {};
  // A key held down repeats; the console may fold several repeats into one event.
  return std::vector<KeyPress>(event.repeatCount == 0 ? 1 : event.repeatCount, *press);
}

}  // namespace console::windows
