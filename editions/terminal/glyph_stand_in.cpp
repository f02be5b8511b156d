// The stand-ins, one per byte, in the order of the code page 437 table (console/cp437).

#include "editions/terminal/glyph_stand_in.h"

#include <array>
#include <string_view>

#include "console/cp437.h"

namespace console::tty {
namespace {

// Bytes 0-31, then 127, then 128-255.
constexpr std::string_view lowStandIns = " oo*****#o#oojJ*><|!PS-|^v><L-^v";
constexpr char deleteStandIn = '^';  // the house
constexpr std::string_view highStandIns =
    "CueaaaaceeeiiiAA"   // 128-143: accented letters
    "EaAooouuyOUcLYPf"   // 144-159: letters, cent, pound, yen, peseta, florin
    "aiounNao?--//!<>"   // 160-175: letters, marks, halves, quarters, angle quotes
    ".:#|++++++|+++++"   // 176-191: shades, box lines
    "++++-++++++++=++"   // 192-207
    "+++++++++++#####"   // 208-223: box lines, blocks
    "asGpSsutFTOd8fen"   // 224-239: Greek letters, infinity, intersection
    "=+><||/~o..vn2# ";  // 240-255: signs, degree, dots, root, powers, square, blank

}  // namespace

char asciiStandIn(std::uint8_t byte) {
  if (byte < 32) return lowStandIns[byte];
  if (byte < 127) return static_cast<char>(byte);
  if (byte == 127) return deleteStandIn;
  return highStandIns[byte - 128u];
}

char32_t shownGlyph(std::uint8_t byte, const std::function<bool(char32_t)>& shows) {
  const char32_t glyph = cp437ToUnicode(byte);
  if (shows(glyph)) return glyph;
  return static_cast<char32_t>(static_cast<unsigned char>(asciiStandIn(byte)));
}

}  // namespace console::tty
