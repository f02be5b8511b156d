// Regional time settings from a locale's name and time format: which clock the long time uses
// and which separator stands for ":".

#include "clock/regional_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clocks::LongTimeForm;
using clocks::RegionalSettings;
using clocks::regionalSettingsFrom;

TEST(RegionalSettingsFrom, LocaleNameAndTimeFormat) {
  constexpr auto twelve = LongTimeForm::twelveHourWithSuffix;
  constexpr auto twentyFour = LongTimeForm::twentyFourHour;
  constexpr auto none = LongTimeForm::twelveHourWithoutSuffix;
  struct Case {
    std::string locale;
    std::string timeFormat;
    RegionalSettings expected;
  };
  const std::vector<Case> cases = {
      // No regional settings, whatever the format says.
      {"C", "%H:%M:%S", {none, ":"}},
      {"POSIX", "%H.%M.%S", {none, ":"}},
      {"C.UTF-8", "%H:%M:%S", {none, ":"}},
      {"C.utf8", "%I:%M:%S %p", {none, ":"}},
      // A locale whose name merely starts with C has its own settings.
      {"ca_ES.UTF-8", "%T", {twentyFour, ":"}},
      {"en_US.UTF-8", "%r", {twelve, ":"}},
      {"en_US.UTF-8", "%I:%M:%S %p", {twelve, ":"}},
      {"en_AU.UTF-8", "%l:%M:%S %p", {twelve, ":"}},
      {"de_DE.UTF-8", "%T", {twentyFour, ":"}},
      {"de_DE.UTF-8", "%H:%M:%S", {twentyFour, ":"}},
      {"fi_FI.UTF-8", "%H.%M.%S", {twentyFour, "."}},
      {"xx_XX", "%k.%M", {twentyFour, "."}},
      {"xx_XX", "%R", {twentyFour, ":"}},
      {"xx_XX", "%-I.%M %p", {twelve, "."}},        // a flag before the conversion
      {"xx_XX", "%OH:%OM:%OS", {twentyFour, ":"}},  // an alternative-digits modifier
      {"xx_XX", "%Hh%M", {twentyFour, "h"}},
      {"xx_XX", "%H::%M", {twentyFour, "::"}},
      {"xx_XX", "%H h %M", {twentyFour, ":"}},    // three characters: too long
      {"xx_XX", "%H%M%S", {twentyFour, ":"}},     // nothing between
      {"xx_XX", "%H:%S.%M", {twentyFour, ":"}},   // the minute does not follow the hour
      {"xx_XX", "%%p %H.%M", {twentyFour, "."}},  // an escaped %, not an AM/PM marker
      {"xx_XX", "%p %I:%M:%S", {twelve, ":"}},
      {"xx_XX", "%H:%M:%S %Z", {twentyFour, ":"}},
      {"xx_XX", "", {twentyFour, ":"}},
      {"xx_XX", "%", {twentyFour, ":"}},
      // A separator the screen cannot show byte for byte is not taken.
      {"ja_JP.UTF-8", "%H\xe6\x99\x82%M\xe5\x88\x86%S\xe7\xa7\x92", {twentyFour, ":"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(regionalSettingsFrom(c.locale, c.timeFormat), c.expected)
        << c.locale << " \"" << c.timeFormat << "\"";
  }
}

}  // namespace
