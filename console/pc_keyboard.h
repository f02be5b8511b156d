#pragma once
// The PC keyboard: a key-down in the PC's own terms, and the key press it is for the console.
// Every wing whose platform reports keys rather than bytes (the browser, the Windows console)
// translates its event into a PcKeyDown and leaves the rest to these rules, so a key means the
// same in every edition:
//  - Shift, Ctrl, Alt (AltGr too) and the lock keys alone are shift-type keys: they end a wait.
//  - Ctrl+Break and Ctrl+C are the break key; Pause, Ctrl+NumLock and Ctrl+S are the pause key.
//  - F1-F12, the arrows and the editing keys (editingKeys) are extended keys whatever Shift, Ctrl
//    or Alt is held, as the terminal edition folds them: a trap matches the key itself.
//  - Esc, Enter, Backspace and Tab are their control bytes, whatever is held.
//  - Ctrl and Alt together is AltGr: the character the key writes counts.
//  - Ctrl with another letter is its control character, 1-26; with any other key, nothing.
//  - Alt with a key that has a PC Alt key code is that code, taken from where the key sits on a US
//    keyboard, so the layout does not change it; Alt with any other key, nothing.
//  - Any other key that writes one character gives its code page 437 byte; a character that code
//    page lacks, and keys that write nothing, give nothing.
// Pure: the wing's translation and these rules are tested from tables.

#include <array>
#include <cstdint>
#include <optional>

#include "console/key_press.h"

namespace console {

// The keys the rules know by name; every other key is `other` and counts by what it writes.
enum class PcKey : std::uint8_t {
  other,
  shiftOrLock,  // Shift, Ctrl, Alt, AltGr, CapsLock, ScrollLock
  numLock,
  pause,
  breakKey,  // Ctrl+Pause as the platform names it (Cancel, Break)
  escape,
  enter,
  backspace,
  tab,
  up,
  down,
  left,
  right,
  home,
  end,
  pageUp,
  pageDown,
  insert,
  del,
  f1,  // F1-F12 are f1-f12, in order
  f12 = f1 + 11,
};

// F1-F12 by number.
constexpr PcKey functionKey(int number) {
  return static_cast<PcKey>(static_cast<int>(PcKey::f1) + number - 1);
}
static_assert(functionKey(12) == PcKey::f12);

// The arrows and the editing keys, with the scan codes they are extended keys of.
struct EditingKey {
  PcKey key;
  std::uint8_t scanCode;
};
inline constexpr std::array<EditingKey, 10> editingKeys = {{
    {PcKey::up, scan::up},
    {PcKey::down, scan::down},
    {PcKey::left, scan::left},
    {PcKey::right, scan::right},
    {PcKey::home, scan::home},
    {PcKey::end, scan::end},
    {PcKey::pageUp, scan::pageUp},
    {PcKey::pageDown, scan::pageDown},
    {PcKey::insert, scan::insert},
    {PcKey::del, scan::del},
}};

struct PcKeyDown {
  PcKey key = PcKey::other;
  // The Latin letter the key stands for with Ctrl held ('a'-'z'), 0 when it stands for none.
  char ctrlLetter = 0;
  // The character a US keyboard has where the key sits (a letter in either case), 0 when the
  // wing knows no such place: the Alt key codes go by it.
  char usCharacter = 0;
  // The one character the key writes, 0 when it writes none.
  char32_t character = 0;
  bool ctrl = false;
  bool alt = false;
};

std::optional<KeyPress> keyPressOfPcKey(const PcKeyDown& down);

}  // namespace console
