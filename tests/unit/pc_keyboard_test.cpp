// The PC keyboard's rules, from a table of key-downs in the PC's own terms: which rule wins when
// a key could go by several (its name, Ctrl, Alt, AltGr, its place, its character), where no
// platform's event is in the way. The wings' tables show each platform's translation.

#include "console/pc_keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/key_names.h"

namespace {

using console::KeyPress;
using console::PcKey;
using console::PcKeyDown;
using testing_support::describeKey;
namespace keys = testing_support::keys;

constexpr int ctrl = 1, alt = 2;

struct Case {
  const char* what;
  PcKey key;
  char ctrlLetter;
  char usCharacter;
  char32_t character;
  int modifiers;
  std::optional<KeyPress> expected;
};

std::optional<KeyPress> ord(int byte) {
  return KeyPress::ordinaryKey(static_cast<std::uint8_t>(byte));
}
std::optional<KeyPress> ext(int scanCode) {
  return KeyPress::extendedKey(static_cast<std::uint8_t>(scanCode));
}
const std::optional<KeyPress> none = std::nullopt;

TEST(PcKeyboard, WhichRuleAKeyGoesBy) {
  const std::vector<Case> cases = {
      // A named key is itself whatever is held, AltGr too, and whatever it writes.
      {"Alt+Esc", PcKey::escape, 0, 0, 27, alt, ord(27)},
      {"Ctrl+Enter", PcKey::enter, 'm', 0, 10, ctrl, ord(13)},
      {"Ctrl+Alt+Backspace", PcKey::backspace, 'h', 0, 0, ctrl | alt, ord(8)},
      {"Alt+Tab", PcKey::tab, 0, 0, 9, alt, ord(9)},
      {"AltGr+F2", console::functionKey(2), 0, 0, 0, ctrl | alt, ext(60)},
      {"Ctrl+F12", console::functionKey(12), 0, 0, 0, ctrl, ext(134)},
      {"Ctrl+Alt+Delete", PcKey::del, 0, '.', 0, ctrl | alt, ext(83)},
      {"Alt+Home at the keypad's 7", PcKey::home, 0, 0, '7', alt, ext(71)},
      {"Alt+Shift alone", PcKey::shiftOrLock, 0, 0, 0, alt, keys::shift},
      // The lock and pause keys change only with Ctrl; Break is the break key by itself.
      {"Alt+NumLock", PcKey::numLock, 0, 0, 0, alt, keys::shift},
      {"Ctrl+Alt+NumLock", PcKey::numLock, 0, 0, 0, ctrl | alt, keys::pauseKey},
      {"Alt+Pause", PcKey::pause, 0, 0, 0, alt, keys::pauseKey},
      {"Ctrl+Alt+Pause", PcKey::pause, 0, 0, 0, ctrl | alt, keys::breakKey},
      {"Break without Ctrl", PcKey::breakKey, 0, 0, 0, 0, keys::breakKey},
      // Ctrl goes by the letter, not by where the key sits nor what it writes.
      {"Ctrl+C where a US keyboard has J", PcKey::other, 'c', 'j', 3, ctrl, keys::breakKey},
      {"Ctrl at C's place standing for no letter", PcKey::other, 0, 'c', 3, ctrl, none},
      {"Ctrl with a letter beyond a-z", PcKey::other, '{', 0, 0, ctrl, none},
      // AltGr writes: Ctrl+Alt+C is no break key, and writes nothing here.
      {"AltGr at C", PcKey::other, 'c', 'c', 0, ctrl | alt, none},
      {"AltGr at S writing a sharp s", PcKey::other, 's', 's', U'\u00df', ctrl | alt, ord(225)},
      // Alt goes by the place, in either case, over the character; every key of the four rows.
      {"Alt at X's place writing a Cyrillic letter", PcKey::other, 0, 'X', U'\u0447', alt, ext(45)},
      {"Alt+[", PcKey::other, 0, '[', '[', alt, ext(26)},
      {"Alt+]", PcKey::other, 0, ']', ']', alt, ext(27)},
      {"Alt+;", PcKey::other, 0, ';', ';', alt, ext(39)},
      {"Alt+'", PcKey::other, 0, '\'', '\'', alt, ext(40)},
      {"Alt+`", PcKey::other, 0, '`', '`', alt, ext(41)},
      {"Alt+.", PcKey::other, 0, '.', '.', alt, ext(52)},
      {"Alt at no known place", PcKey::other, 0, 0, 'x', alt, none},
      // The character last: code page 437, never a control character.
      {"a control character written", PcKey::other, 0, 0, 27, 0, none},
      {"DEL written", PcKey::other, 0, 0, 127, 0, none},
      {"a letter beyond the code page", PcKey::other, 0, 'e', U'\u0119', 0, none},
      {"nothing written", PcKey::other, 'a', 'a', 0, 0, none},
  };
  for (const Case& c : cases) {
    const PcKeyDown down{c.key,
                         c.ctrlLetter,
                         c.usCharacter,
                         c.character,
                         (c.modifiers & ctrl) != 0,
                         (c.modifiers & alt) != 0};
    const auto press = console::keyPressOfPcKey(down);
    EXPECT_EQ(press, c.expected) << c.what << ": got " << describeKey(press) << ", expected "
                                 << describeKey(c.expected);
  }
}

}  // namespace
