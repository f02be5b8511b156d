#pragma once
// A key-down as the browser reports it, and the key press it is for the console. Pure: the page
// hands over the event's key and code names and its modifier flags, the console gets key
// presses, so the mapping is tested from a table.
//
// The key means what the PC keyboard's rules (console/pc_keyboard.h) make of it; the page
// translates the event into the PC's terms:
//  - The key name (KeyboardEvent.key) names the keys without a character and gives the character
//    of the others, when it is one character. The browser, unlike a terminal, reports the
//    modifiers and lock keys alone, so they end a wait.
//  - Ctrl stands for the letter typed, or, for a key whose character is no Latin letter, the
//    letter printed at its place (a Cyrillic layout's Ctrl+C).
//  - Alt goes by where the key sits (KeyboardEvent.code), for the letters, the digits, minus and
//    equals: the layout and the system's own Alt characters do not change it.
//  - With the system key (Meta) held, the key belongs to the system: nothing. Tab and Shift+Tab
//    belong to the browser (they move the focus): nothing.

#include <optional>
#include <string_view>

#include "console/key_press.h"

namespace console::web {

struct BrowserKey {
  std::string_view key;   // KeyboardEvent.key: "a", "F2", "Shift", "ArrowUp", ...
  std::string_view code;  // KeyboardEvent.code: where it sits, "KeyA", "Digit4", "F2", ...
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

std::optional<KeyPress> keyPressOfBrowserKey(const BrowserKey& key);

// Whether the page keeps the browser's own action from this key because the program reads it:
// the F-keys, the editing and arrow keys, Esc, the break and pause keys, characters. The
// browser keeps its shortcuts of Ctrl with other letters, and the modifiers alone.
bool programTakesBrowserKey(const BrowserKey& key);

}  // namespace console::web
