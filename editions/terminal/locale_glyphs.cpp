// Glyphs by locale: each code page 437 glyph is tried in the locale's character set with
// wcrtomb and wcwidth, the C library's own view of what the terminal reads.

#include "editions/terminal/locale_glyphs.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "editions/terminal/glyph_stand_in.h"

namespace console::tty {
namespace {

// Whether the locale's character set has the character and draws it in one cell.
bool localeShows(char32_t character) {
  const auto wide = static_cast<wchar_t>(character);
  std::array<char, MB_LEN_MAX> bytes{};
  std::mbstate_t state{};
  return std::wcrtomb(bytes.data(), wide, &state) != static_cast<std::size_t>(-1) &&
         wcwidth(wide) == 1;
}

}  // namespace

void adoptMissingUtf8Locale() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  if (current == nullptr ||
      (std::strcmp(current, "C") != 0 && std::strcmp(current, "POSIX") != 0)) {
    return;
  }
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name == nullptr || *name == '\0') continue;
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos) {
      std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    return;  // the first one set is the one that counts
  }
}

std::array<std::string, 256> localeGlyphs() {
  std::array<std::string, 256> glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    const auto wide =
        static_cast<wchar_t>(shownGlyph(static_cast<std::uint8_t>(byte), localeShows));
    std::array<char, MB_LEN_MAX> bytes{};
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes.data(), wide, &state);
    glyphs[byte] = length == static_cast<std::size_t>(-1)
                       ? std::string(1, asciiStandIn(static_cast<std::uint8_t>(byte)))
                       : std::string(bytes.data(), length);
  }
  return glyphs;
}

}  // namespace console::tty
