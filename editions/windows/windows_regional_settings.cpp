// The picture's letters become the system notation's directives, which the system locale's rules
// then read: one set of rules for every edition.

#include "editions/windows/windows_regional_settings.h"

#include <cstddef>

namespace clocks {

std::string timeFormatOfWindowsPicture(std::string_view picture) {
  std::string format;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'') {
      // Quoted text, up to the closing quote or the end; '' inside it is one quote.
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            format += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        format += picture[i] == '%' ? std::string("%%") : std::string(1, picture[i]);
        ++i;
      }
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    switch (c) {
      case 'H':
        format += "%H";
        break;
      case 'h':
        format += "%I";
        break;
      case 'm':
        format += "%M";
        break;
      case 's':
        format += "%S";
        break;
      case 't':
        format += "%p";
        break;
      case '%':
        format.append(run * 2, '%');
        break;
      default:
        format.append(run, c);
        break;
    }
    i += run;
  }
  return format;
}

clocks::RegionalSettings regionalSettingsOfWindowsLocale(std::string_view localeName,
                                                         std::string_view timePicture) {
  if (localeName.empty()) return {};
  return clocks::regionalSettingsFrom(localeName, timeFormatOfWindowsPicture(timePicture));
}

}  // namespace clocks
