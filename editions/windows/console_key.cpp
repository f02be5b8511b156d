// The console's virtual keys for the keys without a character, and where the keys with a PC Alt
// code sit.

#include "editions/windows/console_key.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "console/pc_keyboard.h"

namespace console::windows {

namespace {

using namespace consoleKey;

PcKey pcKeyOf(std::uint16_t virtualKey) {
  static constexpr std::array<std::pair<std::uint16_t, PcKey>, 22> named = {{
      {cancel, PcKey::breakKey},
      {pause, PcKey::pause},
      {shift, PcKey::shiftOrLock},
      {control, PcKey::shiftOrLock},
      {menu, PcKey::shiftOrLock},
      {capsLock, PcKey::shiftOrLock},
      {scrollLock, PcKey::shiftOrLock},
      {numLock, PcKey::numLock},
      {escape, PcKey::escape},
      {enter, PcKey::enter},
      {back, PcKey::backspace},
      {tab, PcKey::tab},
      {up, PcKey::up},
      {down, PcKey::down},
      {left, PcKey::left},
      {right, PcKey::right},
      {home, PcKey::home},
      {end, PcKey::end},
      {pageUp, PcKey::pageUp},
      {pageDown, PcKey::pageDown},
      {insert, PcKey::insert},
      {del, PcKey::del},
  }};
  for (const auto& [key, pcKey] : named) {
    if (virtualKey == key) return pcKey;
  }
  // The left and right Shift, Ctrl and Alt by their own keys.
  if (virtualKey >= leftShift && virtualKey <= rightMenu) return PcKey::shiftOrLock;
  if (virtualKey >= f1 && virtualKey <= f12) return functionKey(virtualKey - f1 + 1);
  return PcKey::other;
}

// The letter of a letter key's virtual key (the layout's letter), lower case, or 0.
char ctrlLetterOf(std::uint16_t virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<char>(virtualKey - 'A' + 'a');
  return 0;
}

// The character a US keyboard has at that place of the keyboard (its scan code), lower case: the
// Alt key codes are the US keyboard's, whatever the layout writes there.
char usCharacterAt(std::uint16_t scanCode) {
  constexpr std::string_view rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                       "\\zxcvbnm,./"};
  constexpr std::uint16_t rowStarts[] = {2, 16, 30, 43};
  for (int row = 0; row < 4; ++row) {
    if (scanCode >= rowStarts[row] && scanCode < rowStarts[row] + rows[row].size()) {
      return rows[row][scanCode - rowStarts[row]];
    }
  }
  return 0;
}

// A surrogate is half of a character beyond code page 437's reach: no character.
char32_t characterOf(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF ? 0 : unit;
}

PcKeyDown pcKeyDownOf(const ConsoleKeyEvent& event) {
  return {pcKeyOf(event.virtualKey),
          ctrlLetterOf(event.virtualKey),
          usCharacterAt(event.scanCode),
          characterOf(event.character),
          (event.controlState & (leftCtrlPressed | rightCtrlPressed)) != 0,
          (event.controlState & (leftAltPressed | rightAltPressed)) != 0};
}

}  // namespace

std::vector<KeyPress> keyPressesOfConsoleKey(const ConsoleKeyEvent& event) {
  if (!event.keyDown) {
    // Alt released after digits typed on the numeric keypad: the character they make.
    if (event.virtualKey == menu) {
      PcKeyDown typed;
      typed.character = characterOf(event.character);
      if (const auto press = keyPressOfPcKey(typed)) return {*press};
    }
    return {};
  }
  const auto press = keyPressOfPcKey(pcKeyDownOf(event));
  if (!press) return {};
  // A key held down repeats; the console may fold several repeats into one event.
  return std::vector<KeyPress>(event.repeatCount == 0 ? 1 : event.repeatCount, *press);
}

}  // namespace console::windows
