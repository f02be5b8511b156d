// The browser's key names (KeyboardEvent.key) for the keys without a character, and the
// positions (KeyboardEvent.code) of the keys that have a PC Alt code.

#include "editions/web/browser_key.h"

#include <array>
#include <utility>

#include "console/pc_keyboard.h"
#include "console/utf8.h"

namespace console::web {

namespace {

PcKey pcKeyOfName(const BrowserKey& key) {
  // Ctrl+Pause: browsers name it Cancel (the Break key), or by another name at the Pause key's
  // place.
  if (key.key == "Cancel") return PcKey::breakKey;
  if (key.key == "Pause" || (key.ctrl && key.code == "Pause")) return PcKey::pause;
  static constexpr std::array<std::pair<std::string_view, PcKey>, 20> named = {{
      {"Shift", PcKey::shiftOrLock},
      {"Control", PcKey::shiftOrLock},
      {"Alt", PcKey::shiftOrLock},
      {"AltGraph", PcKey::shiftOrLock},
      {"CapsLock", PcKey::shiftOrLock},
      {"ScrollLock", PcKey::shiftOrLock},
      {"NumLock", PcKey::numLock},
      {"Escape", PcKey::escape},
      {"Enter", PcKey::enter},
      {"Backspace", PcKey::backspace},
      {"ArrowUp", PcKey::up},
      {"ArrowDown", PcKey::down},
      {"ArrowLeft", PcKey::left},
      {"ArrowRight", PcKey::right},
      {"Home", PcKey::home},
      {"End", PcKey::end},
      {"PageUp", PcKey::pageUp},
      {"PageDown", PcKey::pageDown},
      {"Insert", PcKey::insert},
      {"Delete", PcKey::del},
  }};
  for (const auto& [name, pcKey] : named) {
    if (key.key == name) return pcKey;
  }
  // F1-F12; the browser names F13 and beyond too, which the PC keyboard lacks.
  if (key.key.size() >= 2 && key.key.size() <= 3 && key.key[0] == 'F') {
    int number = 0;
    for (const char c : key.key.substr(1)) {
      if (c < '0' || c > '9') return PcKey::other;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 12) return functionKey(number);
  }
  return PcKey::other;
}

// The letter a key stands for with Ctrl held: the character when it is a Latin letter, otherwise
// the letter printed where the key sits on a US keyboard (a Cyrillic layout's Ctrl+C).
char ctrlLetter(const BrowserKey& key) {
  if (key.key.size() == 1) {
    const char c = key.key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  }
  if (key.code.size() == 4 && key.code.starts_with("Key")) {
    const char c = key.code[3];
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  }
  return 0;
}

// The character printed on the key at that position on a US keyboard, for the keys whose Alt
// code the page gives: the letters, the digits, minus and equals.
char usCharacterOfCode(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return code[3];
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  return 0;
}

// The one code point of a key that writes a character, 0 for none.
char32_t singleCharacter(std::string_view text) {
  const Utf8Sequence sequence = firstUtf8Sequence(text);
  if (sequence.status != Utf8Sequence::Status::complete || sequence.length != text.size()) {
    return 0;
  }
  return sequence.codePoint;
}

bool isControlKey(PcKey key) {
  return key == PcKey::escape || key == PcKey::enter || key == PcKey::backspace;
}

}  // namespace

std::optional<KeyPress> keyPressOfBrowserKey(const BrowserKey& key) {
  // The system's keys, and Tab, which moves the focus through the page and out of it.
  if (key.meta || key.key == "Tab") return std::nullopt;
  return keyPressOfPcKey({pcKeyOfName(key), ctrlLetter(key), usCharacterOfCode(key.code),
                          singleCharacter(key.key), key.ctrl, key.alt});
}

bool programTakesBrowserKey(const BrowserKey& key) {
  const auto press = keyPressOfBrowserKey(key);
  if (!press || press->kind == KeyPress::Kind::shiftType) return false;
  // Ctrl with a letter other than the break and pause keys: the browser's shortcut stays.
  if (key.ctrl && !key.alt && press->kind == KeyPress::Kind::ordinary && press->code >= 1 &&
      press->code <= 26 && !isControlKey(pcKeyOfName(key))) {
    return false;
  }
  return true;
}

}  // namespace console::web
