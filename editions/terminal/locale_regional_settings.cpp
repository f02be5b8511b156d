// The regional time settings of the process's locale, on a system with the C library's locale
// database (nl_langinfo). The Windows console edition reads its user's locale instead.

#include "editions/terminal/locale_regional_settings.h"

#include <langinfo.h>

#include <clocale>

namespace clocks {

RegionalSettings readLocaleRegionalSettings() {
  // The locale itself is taken from the environment once, by the program's start, before this.
  const char* name = std::setlocale(LC_TIME, nullptr);
  const char* format = nl_langinfo(T_FMT);
  return regionalSettingsFrom(name != nullptr ? name : "C", format != nullptr ? format : "");
}

}  // namespace clocks
