// The Windows console's key events as key presses, from a table: the event's virtual key, scan
// code, character and control state, and the key presses expected, written as text ("F2" style
// names would hide which code the program sees, so the codes themselves).

#include "editions/windows/console_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using console::KeyPress;
using console::windows::ConsoleKeyEvent;
namespace key = console::windows::consoleKey;

constexpr std::uint32_t shift = key::shiftPressed;
constexpr std::uint32_t ctrl = key::leftCtrlPressed;
constexpr std::uint32_t rightCtrl = key::rightCtrlPressed;
constexpr std::uint32_t alt = key::leftAltPressed;
constexpr std::uint32_t altGr = key::rightAltPressed | key::leftCtrlPressed;
constexpr std::uint32_t numLock = key::numLockOn;
constexpr std::uint32_t enhanced = key::enhancedKey;

// The presses as text: "ord 27", "ext 60", "shift", "break", "pause", one after another.
std::string describe(const std::vector<KeyPress>& presses) {
  std::string text;
  for (const KeyPress& press : presses) {
    if (!text.empty()) text += ", ";
    switch (press.kind) {
      case KeyPress::Kind::ordinary:
        text += "ord " + std::to_string(press.code);
        break;
      case KeyPress::Kind::extended:
        text += "ext " + std::to_string(press.code);
        break;
      case KeyPress::Kind::shiftType:
        text += "shift";
        break;
      case KeyPress::Kind::breakKey:
        text += "break";
        break;
      case KeyPress::Kind::pauseKey:
        text += "pause";
        break;
    }
  }
  return text;
}

struct Case {
  const char* what;
  ConsoleKeyEvent event;
  std::string expected;
};

ConsoleKeyEvent down(std::uint16_t virtualKey, std::uint16_t scanCode, char16_t character,
                     std::uint32_t state = 0) {
  return {true, 1, virtualKey, scanCode, character, state};
}

TEST(ConsoleKey, KeyEventsAsKeyPresses) {
  const std::vector<Case> cases = {
      // Esc goes by its virtual key: the console may give it no character.
      {"Esc", down(key::escape, 1, 27), "ord 27"},
      {"Esc with character 0", down(key::escape, 1, 0), "ord 27"},
      {"Enter", down(key::enter, 28, 13), "ord 13"},
      {"numpad Enter", down(key::enter, 28, 13, enhanced), "ord 13"},
      {"Backspace", down(key::back, 14, 8), "ord 8"},
      {"Tab", down(key::tab, 15, 9), "ord 9"},
      // Function keys, their modifiers folded as on the terminal.
      {"F2", down(0x71, 60, 0), "ext 60"},
      {"F4", down(0x73, 62, 0), "ext 62"},
      {"F9", down(0x78, 67, 0), "ext 67"},
      {"Shift+F4", down(0x73, 62, 0, shift), "ext 62"},
      {"Ctrl+F2", down(0x71, 60, 0, ctrl), "ext 60"},
      {"Alt+F2", down(0x71, 60, 0, alt), "ext 60"},
      {"F1", down(key::f1, 59, 0), "ext 59"},
      {"F10", down(0x79, 68, 0), "ext 68"},
      {"F11", down(0x7A, 87, 0), "ext 133"},
      {"F12", down(key::f12, 88, 0), "ext 134"},
      // Arrows and the editing keys, the grey ones and the keypad's with NumLock off.
      {"Up", down(key::up, 72, 0, enhanced), "ext 72"},
      {"keypad 8 without NumLock", down(key::up, 72, 0), "ext 72"},
      {"Down", down(key::down, 80, 0, enhanced), "ext 80"},
      {"Left", down(key::left, 75, 0, enhanced), "ext 75"},
      {"Right", down(key::right, 77, 0, enhanced), "ext 77"},
      {"Home", down(key::home, 71, 0, enhanced), "ext 71"},
      {"End", down(key::end, 79, 0, enhanced), "ext 79"},
      {"PageUp", down(key::pageUp, 73, 0, enhanced), "ext 73"},
      {"PageDown", down(key::pageDown, 81, 0, enhanced), "ext 81"},
      {"Insert", down(key::insert, 82, 0, enhanced), "ext 82"},
      {"Delete", down(key::del, 83, 0, enhanced), "ext 83"},
      {"keypad 8 with NumLock", down(0x68, 72, u'8', numLock), "ord 56"},
      // The break and pause keys.
      {"Ctrl+C", down('C', 46, 3, ctrl), "break"},
      {"right Ctrl+C", down('C', 46, 3, rightCtrl), "break"},
      {"Ctrl+Shift+C", down('C', 46, 3, ctrl | shift), "break"},
      {"Ctrl+Break", down(key::cancel, 70, 3, ctrl | enhanced), "break"},
      {"Ctrl+Pause as a pause key with Ctrl", down(key::pause, 69, 0, ctrl), "break"},
      {"Ctrl+S", down('S', 31, 19, ctrl), "pause"},
      {"Pause", down(key::pause, 69, 0), "pause"},
      {"Ctrl+NumLock", down(key::numLock, 69, 0, ctrl | enhanced), "pause"},
      // A modifier or a lock key alone ends a wait and is nothing to read.
      {"Shift alone", down(key::shift, 42, 0, shift), "shift"},
      {"right Shift alone", down(key::shift, 54, 0, shift), "shift"},
      {"Ctrl alone", down(key::control, 29, 0, ctrl), "shift"},
      {"Alt alone", down(key::menu, 56, 0, alt), "shift"},
      {"left Shift by its own key", down(key::leftShift, 42, 0, shift), "shift"},
      {"CapsLock", down(key::capsLock, 58, 0), "shift"},
      {"NumLock", down(key::numLock, 69, 0, enhanced), "shift"},
      {"ScrollLock", down(key::scrollLock, 70, 0), "shift"},
      // Alt with a letter or a digit-row key: the PC's Alt code, by where the key sits.
      {"Alt+X", down('X', 45, 0, alt), "ext 45"},
      {"Alt+Q", down('Q', 16, 0, alt), "ext 16"},
      {"Alt+P", down('P', 25, 0, alt), "ext 25"},
      {"Alt+A", down('A', 30, 0, alt), "ext 30"},
      {"Alt+L", down('L', 38, 0, alt), "ext 38"},
      {"Alt+Z", down('Z', 44, 0, alt), "ext 44"},
      {"Alt+M", down('M', 50, 0, alt), "ext 50"},
      {"Alt+X with the character the console gives", down('X', 45, u'x', alt), "ext 45"},
      {"Alt at the Q of a layout that puts A there", down('A', 16, 0, alt), "ext 16"},
      {"Alt+1", down('1', 2, 0, alt), "ext 120"},
      {"Alt+9", down('9', 10, 0, alt), "ext 128"},
      {"Alt+0", down('0', 11, 0, alt), "ext 129"},
      {"Alt+minus", down(0xBD, 12, 0, alt), "ext 130"},
      {"Alt+equals", down(0xBB, 13, 0, alt), "ext 131"},
      {"Alt+comma", down(0xBC, 51, 0, alt), "ext 51"},
      {"Alt+backslash", down(0xDC, 43, 0, alt), "ext 43"},
      {"Alt+slash", down(0xBF, 53, 0, alt), "ext 53"},
      {"Alt+Space has no Alt code", down(0x20, 57, u' ', alt), ""},
      {"Alt+keypad plus has no Alt code", down(0x6B, 78, u'+', alt), ""},
      // Ctrl with another letter: its control character.
      {"Ctrl+A", down('A', 30, 1, ctrl), "ord 1"},
      {"Ctrl+Z", down('Z', 44, 26, ctrl), "ord 26"},
      {"Ctrl+digit writes nothing", down('4', 5, 0, ctrl), ""},
      // Characters, through code page 437.
      {"a", down('A', 30, u'a'), "ord 97"},
      {"Shift+A", down('A', 30, u'A', shift), "ord 65"},
      {"4", down('4', 5, u'4'), "ord 52"},
      {"e acute", down(0xDE, 40, u'\u00e9'), "ord 130"},
      {"AltGr+Q writing @", down('Q', 16, u'@', altGr), "ord 64"},
      {"AltGr with no character", down('X', 45, 0, altGr), ""},
      {"a character code page 437 lacks", down(0x00, 0, u'\u20ac'), ""},
      {"half of a character beyond the BMP", down(0x00, 0, 0xD83D), ""},
      {"a key that writes nothing", down(0x5B, 91, 0, enhanced), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(console::windows::keyPressesOfConsoleKey(c.event)), c.expected) << c.what;
  }
}

TEST(ConsoleKey, RepeatsAndReleases) {
  const std::vector<Case> cases = {
      {"a held key folded into one event", {true, 3, 'A', 30, u'a', 0}, "ord 97, ord 97, ord 97"},
      {"a repeat count of 0 is still one key-down", {true, 0, 0x71, 60, 0, 0}, "ext 60"},
      {"a key-up", {false, 1, 'A', 30, u'a', 0}, ""},
      {"Esc released", {false, 1, key::escape, 1, 27, 0}, ""},
      {"Alt released with nothing typed", {false, 1, key::menu, 56, 0, 0}, ""},
      // Alt held while 1, 3, 0 are typed on the keypad: the release carries the character.
      {"Alt released after Alt+130", {false, 1, key::menu, 56, u'\u00e9', numLock}, "ord 130"},
      {"Alt released after Alt+64", {false, 1, key::menu, 56, u'@', numLock}, "ord 64"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(console::windows::keyPressesOfConsoleKey(c.event)), c.expected) << c.what;
  }
}

}  // namespace
