// The browser's key names (KeyboardEvent.key) for the keys without a character, and the
// positions (KeyboardEvent.code) of the keys that have a PC Alt code.

#include "console/web/browser_key.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "console/terminal/cp437.h"

namespace console {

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
  if (key == "Escape") return 27;
  if (key == "Enter") return 13;
  if (key == "Backspace") return 8;
  if (key == "Tab") return 9;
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

// The PC's Alt key code of the key at that position, for the keys that have one.
std::optional<std::uint8_t> altScanOfCode(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key")) {
    constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> letterRows = {
        {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}}};
    for (const auto& [row, first] : letterRows) {
      if (const auto at = row.find(code[3]); at != std::string_view::npos) {
        return static_cast<std::uint8_t>(first + at);
      }
    }
    return std::nullopt;
  }
  if (code.size() == 6 && code.starts_with("Digit")) {
    const char c = code[5];
    if (c == '0') return 129;
    if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  }
  if (code == "Minus") return 130;
  if (code == "Equal") return 131;
  return std::nullopt;
}

// The one code point of a key that writes a character, decoded from UTF-8.
std::optional<char32_t> singleCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    length = 1;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  return value;
}

}  // namespace

std::optional<KeyPress> keyPressOfBrowserKey(const BrowserKey& key) {
  if (key.meta) return std::nullopt;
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
    if (const auto scanCode = altScanOfCode(key.code)) return KeyPress::extendedKey(*scanCode);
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

}  // namespace console
