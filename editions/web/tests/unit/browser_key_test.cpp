// The browser's key-downs as key presses, from a table: the event's key and code names with its
// modifiers, the key press expected (or none) and whether the page keeps the browser's own
// action from the key.

#include "editions/web/browser_key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/key_names.h"

namespace {

using console::KeyPress;
using console::web::BrowserKey;
using testing_support::describeKey;

constexpr int shift = 1, ctrl = 2, alt = 4, meta = 8;

struct Case {
  std::string key;
  std::string code;
  int modifiers;
  std::optional<KeyPress> expected;
  bool taken;
};

std::optional<KeyPress> ord(int byte) {
  return KeyPress::ordinaryKey(static_cast<std::uint8_t>(byte));
}
std::optional<KeyPress> ext(int scanCode) {
  return KeyPress::extendedKey(static_cast<std::uint8_t>(scanCode));
}
const std::optional<KeyPress> shiftType = KeyPress{KeyPress::Kind::shiftType};
const std::optional<KeyPress> breakKey = KeyPress{KeyPress::Kind::breakKey};
const std::optional<KeyPress> pauseKey = KeyPress{KeyPress::Kind::pauseKey};
const std::optional<KeyPress> none = std::nullopt;

TEST(BrowserKey, KeyDownsAsKeyPresses) {
  const std::vector<Case> cases = {
      // The modifiers and lock keys alone: a key-down that ends a wait, nothing to read.
      {"Shift", "ShiftLeft", shift, shiftType, false},
      {"Shift", "ShiftRight", shift, shiftType, false},
      {"Control", "ControlLeft", ctrl, shiftType, false},
      {"Alt", "AltLeft", alt, shiftType, false},
      {"AltGraph", "AltRight", 0, shiftType, false},
      {"CapsLock", "CapsLock", 0, shiftType, false},
      {"NumLock", "NumLock", 0, shiftType, false},
      {"ScrollLock", "ScrollLock", 0, shiftType, false},
      {"Meta", "MetaLeft", meta, none, false},
      // The traps' keys, with or without a modifier: the key itself.
      {"F2", "F2", 0, ext(60), true},
      {"F2", "F2", shift, ext(60), true},
      {"F2", "F2", ctrl, ext(60), true},
      {"F2", "F2", alt, ext(60), true},
      {"F2", "F2", shift | ctrl | alt, ext(60), true},
      {"F4", "F4", 0, ext(62), true},
      {"F9", "F9", ctrl, ext(67), true},
      {"F1", "F1", 0, ext(59), true},
      {"F10", "F10", 0, ext(68), true},
      {"F11", "F11", 0, ext(133), true},
      {"F12", "F12", shift, ext(134), true},
      {"F13", "F13", 0, none, false},
      {"F0", "F0", 0, none, false},
      {"Fx", "KeyF", 0, none, false},
      // Arrows and the editing keys.
      {"ArrowUp", "ArrowUp", 0, ext(72), true},
      {"ArrowDown", "ArrowDown", shift, ext(80), true},
      {"ArrowLeft", "ArrowLeft", 0, ext(75), true},
      {"ArrowRight", "ArrowRight", ctrl, ext(77), true},
      {"Home", "Home", 0, ext(71), true},
      {"End", "End", 0, ext(79), true},
      {"PageUp", "PageUp", 0, ext(73), true},
      {"PageDown", "PageDown", 0, ext(81), true},
      {"Insert", "Insert", 0, ext(82), true},
      {"Delete", "Delete", 0, ext(83), true},
      {"ArrowUp", "Numpad8", 0, ext(72), true},  // the keypad with NumLock off
      // Keys with a control character.
      {"Escape", "Escape", 0, ord(27), true},
      {"Enter", "Enter", 0, ord(13), true},
      {"Enter", "NumpadEnter", 0, ord(13), true},
      {"Backspace", "Backspace", 0, ord(8), true},
      // Tab moves the browser's focus, also with Shift.
      {"Tab", "Tab", 0, none, false},
      {"Tab", "Tab", shift, none, false},
      // Letters, digits and other characters as typed; code page 437 where it has them.
      {"s", "KeyS", 0, ord('s'), true},
      {"S", "KeyS", shift, ord('S'), true},
      {"c", "KeyC", 0, ord('c'), true},
      {"4", "Digit4", 0, ord('4'), true},
      {"4", "Numpad4", 0, ord('4'), true},
      {" ", "Space", 0, ord(' '), true},
      {"$", "Digit4", shift, ord('$'), true},
      {"\xc3\xa9", "Digit2", 0, ord(130), true},          // é on a French keyboard
      {"\xc3\x9f", "Minus", 0, ord(225), true},           // ß
      {"\xe2\x82\xac", "KeyE", ctrl | alt, none, false},  // € (AltGr): not in the code page
      {"@", "KeyQ", ctrl | alt, ord('@'), true},          // AltGr+Q on a German keyboard
      {"\xd1\x8b", "KeyS", 0, none, false},               // a Cyrillic letter
      {"Dead", "BracketLeft", 0, none, false},
      {"Unidentified", "", 0, none, false},
      {"AudioVolumeUp", "AudioVolumeUp", 0, none, false},
      {"ab", "KeyA", 0, none, false},            // not one character
      {"\xc3", "KeyA", 0, none, false},          // broken UTF-8
      {"\xc1\xa1", "KeyA", 0, none, false},      // an overlong "a"
      {"\xed\xa0\x80", "KeyA", 0, none, false},  // a surrogate
      // The break and the pause keys.
      {"c", "KeyC", ctrl, breakKey, true},
      {"C", "KeyC", ctrl | shift, breakKey, true},
      {"\xd1\x81", "KeyC", ctrl, breakKey, true},  // Ctrl+C on a Cyrillic layout
      {"Cancel", "Pause", ctrl, breakKey, true},   // Ctrl+Break as browsers name it
      {"Pause", "Pause", ctrl, breakKey, true},
      {"Pause", "Pause", 0, pauseKey, true},
      {"s", "KeyS", ctrl, pauseKey, true},
      {"NumLock", "NumLock", ctrl, pauseKey, true},
      // Ctrl with other letters: their control characters, the browser keeps its shortcuts.
      {"a", "KeyA", ctrl, ord(1), false},
      {"r", "KeyR", ctrl, ord(18), false},
      {"z", "KeyZ", ctrl, ord(26), false},
      {"1", "Digit1", ctrl, none, false},
      // Alt with a letter or a digit: the PC's Alt codes, by where the key sits.
      {"x", "KeyX", alt, ext(45), true},
      {"\xe2\x89\x88", "KeyX", alt, ext(45), true},  // the system's Alt character
      {"q", "KeyQ", alt, ext(16), true},
      {"a", "KeyA", alt, ext(30), true},
      {"m", "KeyM", alt, ext(50), true},
      {"1", "Digit1", alt, ext(120), true},
      {"0", "Digit0", alt, ext(129), true},
      {"-", "Minus", alt, ext(130), true},
      {"=", "Equal", alt, ext(131), true},
      {",", "Comma", alt, none, false},
      // With the system key held the key is the system's.
      {"c", "KeyC", meta, none, false},
      {"F2", "F2", meta, none, false},
  };
  for (const Case& c : cases) {
    const BrowserKey key{c.key,
                         c.code,
                         (c.modifiers & shift) != 0,
                         (c.modifiers & ctrl) != 0,
                         (c.modifiers & alt) != 0,
                         (c.modifiers & meta) != 0};
    const auto press = console::web::keyPressOfBrowserKey(key);
    EXPECT_EQ(press, c.expected) << "key \"" << c.key << "\" code " << c.code << " modifiers "
                                 << c.modifiers << ": got " << describeKey(press) << ", expected "
                                 << describeKey(c.expected);
    EXPECT_EQ(console::web::programTakesBrowserKey(key), c.taken)
        << "key \"" << c.key << "\" code " << c.code << " modifiers " << c.modifiers;
  }
}

}  // namespace
