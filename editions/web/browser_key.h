#pragma once
// A key-down as the browser reports it, and the key press it is for the console. Pure: the page
// hands over the event's key and code names and its modifier flags, the console gets key
// presses, so the mapping is tested from a table.
//
// Rules:
//  - Shift, Ctrl, Alt (AltGr too) and the lock keys alone are shift-type keys: the browser, unlike
//    a terminal, reports them, so they end a wait.
//  - F1-F12, the arrows and the editing keys are extended keys whatever Shift, Ctrl or Alt is held:
//    a trap matches the key itself.
//  - Ctrl+C and Ctrl+Break are the break key; Pause, Ctrl+NumLock and Ctrl+S are the pause key.
//  - Alt with a letter or a digit is the PC's Alt key code, taken from where the key sits (the
//    code), so the layout and the system's own Alt characters do not change it.
//  - Ctrl with another letter is its control character, 1-26.
//  - Any other key that writes one character gives its code page 437 byte; a character that code
//    page lacks, and keys that write nothing (dead keys, media keys), give nothing.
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
