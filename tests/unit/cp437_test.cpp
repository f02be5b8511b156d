// Code page 437 table: anchors the program's texts rely on, and the properties that keep every
// cell byte a distinct, printable glyph.

#include "console/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace console {
namespace {

// Checks a byte-to-glyph table in both directions: fixed pairs pin the forward lookup, a sweep
// shows that bytes 1 to 255 give different glyphs, and that distinctness is what lets the reverse
// lookup return the original byte.
TEST(Cp437, AnchorGlyphs) {
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } anchors[] = {
      {0, U' '},        {1, U'\u263A'},   {3, U'\u2665'},   {27, U'\u2190'},  {31, U'\u25BC'},
      {65, U'A'},       {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {130, U'\u00E9'},
      {158, U'\u20A7'}, {174, U'\u00AB'}, {176, U'\u2591'}, {196, U'\u2500'}, {219, U'\u2588'},
      {225, U'\u00DF'}, {232, U'\u03A6'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const auto& [byte, glyph] : anchors) {
    // Widened to int because a std::uint8_t would stream as a character, not a number.
    EXPECT_EQ(cp437ToUnicode(byte), glyph) << "byte " << int{byte};
  }
}

TEST(Cp437, BytesOneToMaxHaveDistinctPrintableGlyphs) {
  std::set<char32_t> seen;
  // An int counter, since a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int byte = 1; byte <= 255; ++byte) {
    const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph <= 0x9F))
        << "byte " << byte << " is a control code point";
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " repeats a glyph";
  }
  // Byte 0 shows as blank, like the space.
  EXPECT_EQ(cp437ToUnicode(0), cp437ToUnicode(' '));
}

TEST(Cp437, ReverseLookupRoundTrips) {
  // Starts at 1 because bytes 0 and 32 share U+0020, which maps back to 32.
  for (int byte = 1; byte <= 255; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(b)), b) << "byte " << byte;
  }
}

TEST(Cp437, ReverseLookupRejectsWhatHasNoByte) {
  // Code points are not bytes here: byte 1 shows U+263A, so U+0001 itself must find nothing.
  for (char32_t control = 0; control < 0x20; ++control) {
    EXPECT_EQ(unicodeToCp437(control), std::nullopt) << "U+" << std::hex << int(control);
  }
  EXPECT_EQ(unicodeToCp437(0x7F), std::nullopt);
  EXPECT_EQ(unicodeToCp437(0x85), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);  // euro sign
  EXPECT_EQ(unicodeToCp437(U'\u00E8'), 138);           // è
  EXPECT_EQ(unicodeToCp437(U' '), 32);
}

}  // namespace
}  // namespace console
