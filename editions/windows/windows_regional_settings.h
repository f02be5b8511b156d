#pragma once
// The regional time settings of the Windows user's locale. Windows writes its time format as a
// picture ("h:mm:ss tt", "HH:mm:ss", "H.mm' Uhr'"): H and HH a 24-hour hour, h and hh a 12-hour
// one, m the minute, s the second, t the AM/PM marker, text in single quotes literal. The picture
// is read by the same rules as a system locale's time format: a 12-hour hour or a marker makes a
// 12-hour clock with suffix, anything else a 24-hour clock, and the text between the hour and the
// minute is the separator when it is one or two printable ASCII characters.

#include <string>
#include <string_view>

#include "clock/regional_settings.h"

namespace clocks {

// From the locale's name (as Windows names it, "en-US") and its time picture, both as UTF-8.
// No name means no regional settings at all.
clocks::RegionalSettings regionalSettingsOfWindowsLocale(std::string_view localeName,
                                                         std::string_view timePicture);

// The same picture in the system notation (%H, %I, %M, %S, %p and literal text).
std::string timeFormatOfWindowsPicture(std::string_view timePicture);

// The settings of the user's locale (GetLocaleInfoEx); Windows only.
clocks::RegionalSettings readWindowsRegionalSettings();

}  // namespace clocks
