#pragma once
// A key event as the Windows console reports it (ReadConsoleInputW), and the key presses it is
// for the console. Pure: the event's virtual key, scan code, character and control state go in,
// key presses come out, so the mapping is tested from a table natively as well as on Windows.
//
// The key means what the PC keyboard's rules (console/pc_keyboard.h) make of it; the console's
// event is translated into the PC's terms:
//  - Only key-downs count, each as many times as its repeat count says; a key-up gives nothing,
//    except the release of Alt that ends an Alt+numpad entry, which carries the character typed.
//  - The virtual key names the keys without a character (the console may report Esc with no
//    character) and, under Ctrl, the letter the layout puts there.
//  - Alt goes by where the key sits (the scan code), for every key of the four rows a US
//    keyboard writes on: the layout does not change it.
//  - The character is the event's one UTF-16 unit; half of a character beyond it is none.

#include <cstdint>
#include <vector>

#include "console/key_press.h"

namespace console::windows {

// The numbers of the Win32 console's own key event, written out here so the mapping builds
// without the Windows headers; console_terminal.cpp checks them against those headers.
namespace consoleKey {
// Virtual keys.
inline constexpr std::uint16_t cancel = 0x03;
inline constexpr std::uint16_t back = 0x08;
inline constexpr std::uint16_t tab = 0x09;
inline constexpr std::uint16_t enter = 0x0D;
inline constexpr std::uint16_t shift = 0x10;
inline constexpr std::uint16_t control = 0x11;
inline constexpr std::uint16_t menu = 0x12;  // Alt
inline constexpr std::uint16_t pause = 0x13;
inline constexpr std::uint16_t capsLock = 0x14;
inline constexpr std::uint16_t escape = 0x1B;
inline constexpr std::uint16_t pageUp = 0x21;
inline constexpr std::uint16_t pageDown = 0x22;
inline constexpr std::uint16_t end = 0x23;
inline constexpr std::uint16_t home = 0x24;
inline constexpr std::uint16_t left = 0x25;
inline constexpr std::uint16_t up = 0x26;
inline constexpr std::uint16_t right = 0x27;
inline constexpr std::uint16_t down = 0x28;
inline constexpr std::uint16_t insert = 0x2D;
inline constexpr std::uint16_t del = 0x2E;
inline constexpr std::uint16_t f1 = 0x70;  // F1-F12 are 0x70-0x7B
inline constexpr std::uint16_t f12 = 0x7B;
inline constexpr std::uint16_t numLock = 0x90;
inline constexpr std::uint16_t scrollLock = 0x91;
inline constexpr std::uint16_t leftShift = 0xA0;  // the left and right Shift, Ctrl, Alt: 0xA0-0xA5
inline constexpr std::uint16_t rightMenu = 0xA5;

// Control-key state bits.
inline constexpr std::uint32_t rightAltPressed = 0x0001;
inline constexpr std::uint32_t leftAltPressed = 0x0002;
inline constexpr std::uint32_t rightCtrlPressed = 0x0004;
inline constexpr std::uint32_t leftCtrlPressed = 0x0008;
inline constexpr std::uint32_t shiftPressed = 0x0010;
inline constexpr std::uint32_t numLockOn = 0x0020;
inline constexpr std::uint32_t scrollLockOn = 0x0040;
inline constexpr std::uint32_t capsLockOn = 0x0080;
inline constexpr std::uint32_t enhancedKey = 0x0100;
}  // namespace consoleKey

struct ConsoleKeyEvent {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t character = 0;  // one UTF-16 unit, 0 when the key writes none
  std::uint32_t controlState = 0;
};

std::vector<KeyPress> keyPressesOfConsoleKey(const ConsoleKeyEvent& event);

}  // namespace console::windows
