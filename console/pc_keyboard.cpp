/*
 * Turns one key-down into a console key press through a chain of tests where the first match wins:
 * named keys, then Ctrl letters, Alt keys and finally the written character. The helpers give none
 * for keys outside their group, so the chain moves on. Nothing is kept between calls.
 */
#include "console/pc_keyboard.h"

#include "console/cp437.h"

namespace console {

namespace {

std::optional<std::uint8_t> extendedScanOf(PcKey key) {
  for (const EditingKey& editing : editingKeys) {
    if (editing.key == key) return editing.scanCode;
  }
  // Needs f1 to f12 contiguous in PcKey: f11 gives number 11, hence scan code 133.
  if (key >= PcKey::f1 && key <= PcKey::f12) {
    return scan::functionKey(static_cast<int>(key) - static_cast<int>(PcKey::f1) + 1);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> controlByteOf(PcKey key) {
  switch (key) {
    case PcKey::escape:
      return escapeCode;
    case PcKey::enter:
      return enterCode;
    case PcKey::backspace:
      return backspaceCode;
    case PcKey::tab:
      return tabCode;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<KeyPress> keyPressOfPcKey(const PcKeyDown& down) {
  const PcKey key = down.key;
  if (key == PcKey::breakKey || (key == PcKey::pause && down.ctrl)) {
    return KeyPress{KeyPress::Kind::breakKey};
  }
  // Ctrl+Pause has already returned as the break key, so this test must stay second.
  if (key == PcKey::pause || (key == PcKey::numLock && down.ctrl)) {
    return KeyPress{KeyPress::Kind::pauseKey};
  }
  if (key == PcKey::shiftOrLock || key == PcKey::numLock)
    return KeyPress{KeyPress::Kind::shiftType};
  if (const auto scanCode = extendedScanOf(key)) return KeyPress::extendedKey(*scanCode);
  if (const auto byte = controlByteOf(key)) return KeyPress::ordinaryKey(*byte);

  const bool altGraph = down.ctrl && down.alt;
  if (down.ctrl && !altGraph) {
    const char letter = down.ctrlLetter;
    if (letter < 'a' || letter > 'z') return std::nullopt;
    if (letter == 'c') return KeyPress{KeyPress::Kind::breakKey};
    if (letter == 's') return KeyPress{KeyPress::Kind::pauseKey};
    // Ctrl+H gives 8, the same press as Backspace.
    return KeyPress::ordinaryKey(static_cast<std::uint8_t>(letter - 'a' + 1));
  }
  if (down.alt && !altGraph) {
    // A usCharacter of 0 has no Alt code, so the press is dropped rather than read as its
    // character.
    if (const auto scanCode = scan::altOf(down.usCharacter))
      return KeyPress::extendedKey(*scanCode);
    return std::nullopt;
  }
  // Code page 437 has no byte for character 0 (nothing written) nor for the control characters.
  if (const auto byte = unicodeToCp437(down.character)) return KeyPress::ordinaryKey(*byte);
  return std::nullopt;
}

}  // namespace console
