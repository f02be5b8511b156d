#pragma once
// What a cell shows on a terminal whose character set lacks its code page 437 glyph: a printable
// ASCII character that stands in for it (a base letter for an accented one, the sound of a Greek
// letter, + - | = for box lines, # for blocks). So every cell shows something readable in any
// locale, and nothing but the locale's own characters is ever sent.

#include <cstdint>
#include <functional>

namespace console::tty {

// The ASCII stand-in (32-126) of a byte's glyph; bytes 32-126 stand for themselves.
char asciiStandIn(std::uint8_t byte);

// The character a cell holding the byte is drawn with: its code page 437 glyph where `shows` says
// the terminal's character set can draw it in one cell, its ASCII stand-in otherwise.
char32_t shownGlyph(std::uint8_t byte, const std::function<bool(char32_t)>& shows);

}  // namespace console::tty
