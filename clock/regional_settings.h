#pragma once
// The system's regional time conventions, read once when the program starts.

#include <string>
#include <string_view>

namespace clocks {

enum class LongTimeForm {
  twelveHourWithSuffix,     // 9:05:07 PM
  twentyFourHour,           // 21:05:07
  twelveHourWithoutSuffix,  // 9:05:07 (no regional time settings at all)
};

struct RegionalSettings {
  LongTimeForm longTimeForm = LongTimeForm::twelveHourWithoutSuffix;
  std::string timeSeparator = ":";
  bool operator==(const RegionalSettings&) const = default;
};

// Settings from a locale's name (as setlocale reports it for LC_TIME) and its time format (as
// nl_langinfo(T_FMT) gives it). The C and POSIX locales offer no regional time settings.
RegionalSettings regionalSettingsFrom(std::string_view localeName, std::string_view timeFormat);

}  // namespace clocks
