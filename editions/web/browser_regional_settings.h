#pragma once
// The regional time settings of the browser's language. The page asks the browser to write the
// time 21:05:07 in its language (with Latin digits); how it writes it tells the clock and the
// separator, by the same rules as a system locale's time format: an hour written 9 or 09 is a
// 12-hour clock with suffix, 21 a 24-hour clock, and the text between the hour and the minute is
// the separator when it is one or two printable ASCII characters. No language, or a sample that
// does not show the time, means no regional settings at all.

#include <string_view>

#include "clock/regional_settings.h"

namespace clocks {

// The sample time the page writes in the browser's language.
inline constexpr int browserSampleHour = 21;
inline constexpr int browserSampleMinute = 5;
inline constexpr int browserSampleSecond = 7;

clocks::RegionalSettings regionalSettingsOfBrowser(std::string_view language,
                                                   std::string_view sampleTime);

}  // namespace clocks
