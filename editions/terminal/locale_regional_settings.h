#pragma once
// The regional time settings of the process's locale, read from the C library's locale database
// (nl_langinfo): the terminal edition's reader. The web and Windows editions read their own.

#include "clock/regional_settings.h"

namespace clocks {

// The settings of the process's LC_TIME locale, taken from the environment by the program's start.
RegionalSettings readLocaleRegionalSettings();

}  // namespace clocks
