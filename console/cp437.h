#pragma once
// Code page 437: the glyph of each of the 256 bytes a cell can hold, as a Unicode code point.
// Bytes 0-31 and 127 have glyphs too, so no byte of content can ever reach the terminal as a
// control character.

#include <cstdint>
#include <optional>

namespace console {

char32_t cp437ToUnicode(std::uint8_t byte);

// The byte whose glyph is that code point, if code page 437 has one.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

}  // namespace console
