// The browser's key names (KeyboardEvent.key) for the keys without a character, and the
// positions (KeyboardEvent.code) of the keys that have a PC Alt code.

#include "editions/web/browser_key.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "console/utf8.h"

namespace console::web {

namespace {

bool isShiftTypeName(std::string_view key) {
  return key == "Shift" || key == "Control" || key == "Alt" || key == "AltGraph" ||
         key == "CapsLock" || key == "NumLock" || key == "ScrollLock";
}

std::optional<std::uint8_t> extendedScanOfName(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 10> named = {{
      {"ArrowUp", scan::up},
      {"ArrowDown", scan::down},
      {"ArrowLeft", scan::left},
      {"ArrowRight", scan::right},
      {"Home", scan::home},
      {"End", scan::end},
      {"PageUp", scan::pageUp},
      {"PageDown", scan::pageDown},
      {"Insert", scan::insert},
      {"Delete", scan::del},
  }};
  for (const auto& [name, scanCode] : named) {
    if (key == name) return scanCode;
  }
  // F1-F12; the browser names F13 and beyond too, which the PC keyboard lacks.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int number = 0;
    for (const char c : key.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 12) return scan::functionKey(number);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> controlByteOfName(std::string_view key) {
  if (key == "Escape") return escapeCode;
  if (key == "Enter") return 13;
  if (key == "Backspace") return 8;
  return std::nullopt;
}

// The letter a key stands for with Ctrl held: the character when it is a Latin letter, otherwise
// the letter printed where the key sits on a US keyboard (a Cyrillic layout's Ctrl+C).
std::optional<char> ctrlLetter(const BrowserKey& key) {
  if (key.key.size() == 1) {
    const char c = key.key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  }
  if (key.code.size() == 4 && key.code.starts_with("Key")) {
    const char c = key.code[3];
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  }
  return std::nullopt;
}

// The character printed on the key at that position on a US keyboard, for the keys whose Alt
// code the page gives: the letters, the digits, minus and equals.
std::optional<char> usCharacterOfCode(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return code[3];
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  return std::nullopt;
}

// The one code point of a key that writes a character.
std::optional<char32_t> singleCharacter(std::string_view text) {
  const Utf8Sequence sequence = firstUtf8Sequence(text);
  if (sequence.status != Utf8Sequence::Status::complete || sequence.length != text.size()) {
    return std::nullopt;
  }
  return sequence.codePoint;
}

}  // namespace

std::optional<KeyPress> keyPressOfBrowserKey(const BrowserKey& key) {
  // The system's keys, and Tab, which moves the focus through the page and out of it.
  if (key.meta || key.key == "Tab") return std::nullopt;
  // Ctrl+Pause: browsers name it Cancel (the Break key), at the Pause key's place.
  if (key.key == "Cancel" || ((key.key == "Pause" || key.code == "Pause") && key.ctrl)) {
    return KeyPress{KeyPress::Kind::breakKey};
  }
  if (key.key == "Pause" || (key.key == "NumLock" && key.ctrl)) {
    return KeyPress{KeyPress::Kind::pauseKey};
  }
  if (isShiftTypeName(key.key)) return KeyPress{KeyPress::Kind::shiftType};
  if (const auto scanCode = extendedScanOfName(key.key)) return KeyPress::extendedKey(*scanCode);
  if (const auto byte = controlByteOfName(key.key)) return KeyPress::ordinaryKey(*byte);

  // Ctrl and Alt together is AltGr on some systems: the character it writes counts.
  const bool altGraph = key.ctrl && key.alt;
  if (key.ctrl && !altGraph) {
    const auto letter = ctrlLetter(key);
    if (!letter) return std::nullopt;
    if (*letter == 'c') return KeyPress{KeyPress::Kind::breakKey};
    if (*letter == 's') return KeyPress{KeyPress::Kind::pauseKey};
    return KeyPress::ordinaryKey(static_cast<std::uint8_t>(*letter - 'a' + 1));
  }
  if (key.alt && !altGraph) {
    const auto character = usCharacterOfCode(key.code);
    if (!character) return std::nullopt;
    if (const auto scanCode = scan::altOf(*character)) return KeyPress::extendedKey(*scanCode);
    return std::nullopt;
  }
  const auto character = singleCharacter(key.key);
  if (!character) return std::nullopt;
  // Code page 437 byte 0 stands for nothing typed; the table never yields it.
  if (const auto byte = unicodeToCp437(*character)) return KeyPress::ordinaryKey(*byte);
  return std::nullopt;
}

bool programTakesBrowserKey(const BrowserKey& key) {
  const auto press = keyPressOfBrowserKey(key);
  if (!press || press->kind == KeyPress::Kind::shiftType) return false;
  // Ctrl with a letter other than the break and pause keys: the browser's shortcut stays.
  if (key.ctrl && !key.alt && press->kind == KeyPress::Kind::ordinary && press->code >= 1 &&
      press->code <= 26 && controlByteOfName(key.key) == std::nullopt) {
    return false;
  }
  return true;
}

}  // namespace console::web
