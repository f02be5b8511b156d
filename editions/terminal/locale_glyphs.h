#pragma once
// The bytes each code page 437 byte is sent as, chosen by the locale's character set (LC_CTYPE):
// its glyph where the set has it and draws it in exactly one cell, its ASCII stand-in otherwise
// (a glyph of two cells would shift the rest of the row). Only characters of the locale's own set
// are ever sent.

#include <array>
#include <string>

namespace console::tty {

// A UTF-8 locale named in the environment but missing from the system (never generated) leaves
// the C locale, whose ASCII would hide every glyph; the terminal still reads UTF-8, as the name
// says, so the character type becomes C.UTF-8. Anything else is left as it is.
void adoptMissingUtf8Locale();

// The 256 byte strings, in the current locale.
std::array<std::string, 256> localeGlyphs();

}  // namespace console::tty
