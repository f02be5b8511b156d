// The stand-ins for glyphs a character set lacks, and the choice between glyph and stand-in.

#include "editions/terminal/glyph_stand_in.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/cp437.h"

namespace console::tty {
namespace {

// The character sets come in only in the last test; here each byte value must give something a
// plain ASCII terminal can print, control bytes and the high half included.
TEST(GlyphStandIn, EveryByteHasAPrintableAsciiStandIn) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int byte = 0; byte < 256; ++byte) {
    const char standIn = asciiStandIn(static_cast<std::uint8_t>(byte));
    EXPECT_GE(standIn, ' ') << "byte " << byte;
    EXPECT_LE(standIn, '~') << "byte " << byte;
    if (byte >= 32 && byte <= 126) {
      EXPECT_EQ(standIn, byte) << "ASCII stands for itself";
    }
  }
}

TEST(GlyphStandIn, StandInsResembleTheirGlyphs) {
  const struct {
    std::uint8_t byte;
    char standIn;
  } cases[] = {
      {0x00, ' '}, {0x01, 'o'}, {0x07, '*'}, {0x10, '>'}, {0x18, '^'}, {0x1F, 'v'}, {0x7F, '^'},
      {0x80, 'C'}, {0x82, 'e'}, {0x8A, 'e'}, {0x9A, 'U'}, {0x9C, 'L'}, {0xA4, 'n'}, {0xA8, '?'},
      {0xAE, '<'}, {0xAF, '>'}, {0xB0, '.'}, {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xC5, '+'},
      {0xCD, '='}, {0xCE, '+'}, {0xDA, '+'}, {0xDB, '#'}, {0xDF, '#'}, {0xE0, 'a'}, {0xE1, 's'},
      {0xE3, 'p'}, {0xE8, 'F'}, {0xEF, 'n'}, {0xF0, '='}, {0xF1, '+'}, {0xF2, '>'}, {0xF3, '<'},
      {0xF8, 'o'}, {0xFD, '2'}, {0xFE, '#'}, {0xFF, ' '},
  };
  for (const auto& [byte, standIn] : cases) {
    // std::hex comes after the byte has been written, so a failure shows the byte in decimal and
    // the code point in hexadecimal.
    EXPECT_EQ(asciiStandIn(byte), standIn)
        << "byte " << int{byte} << ", glyph U+" << std::hex << int(cp437ToUnicode(byte));
  }
}

TEST(GlyphStandIn, TheGlyphWhereTheCharacterSetHasItElseTheStandIn) {
  const auto utf8 = [](char32_t) { return true; };
  const auto latin1 = [](char32_t c) { return c <= 0xFF; };
  const auto ascii = [](char32_t c) { return c <= 0x7E; };
  const struct {
    const char* charset;
    std::function<bool(char32_t)> shows;
    std::uint8_t byte;
    char32_t shown;
  } cases[] = {
      {"UTF-8", utf8, 0xAE, U'\u00AB'},     {"UTF-8", utf8, 0xE8, U'\u03A6'},
      {"UTF-8", utf8, 0xC4, U'\u2500'},     {"UTF-8", utf8, 'A', U'A'},
      {"Latin-1", latin1, 0xAE, U'\u00AB'}, {"Latin-1", latin1, 0xE8, U'F'},
      {"Latin-1", latin1, 0x82, U'\u00E9'}, {"Latin-1", latin1, 0xC4, U'-'},
      {"Latin-1", latin1, 0x15, U'\u00A7'}, {"ASCII", ascii, 0xAE, U'<'},
      {"ASCII", ascii, 0xE8, U'F'},         {"ASCII", ascii, 0xFF, U' '},
      {"ASCII", ascii, 'z', U'z'},
  };
  for (const auto& [charset, shows, byte, shown] : cases) {
    EXPECT_EQ(shownGlyph(byte, shows), shown) << charset << ", byte " << int{byte};
  }
}

}  // namespace
}  // namespace console::tty
