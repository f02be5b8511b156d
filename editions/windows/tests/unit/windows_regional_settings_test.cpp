// The Windows user's time picture as regional time settings: the picture in the system notation,
// and the clock and separator it gives, for the pictures Windows locales use and for the edges.

#include "editions/windows/windows_regional_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clocks::LongTimeForm;
using clocks::RegionalSettings;

constexpr LongTimeForm twelve = LongTimeForm::twelveHourWithSuffix;
constexpr LongTimeForm twentyFour = LongTimeForm::twentyFourHour;

TEST(WindowsLocale, PicturesInTheSystemNotation) {
  struct Case {
    std::string picture;
    std::string format;
  };
  const std::vector<Case> cases = {
      {"h:mm:ss tt", "%I:%M:%S %p"},
      {"HH:mm:ss", "%H:%M:%S"},
      {"H:mm:ss", "%H:%M:%S"},
      {"tt hh:mm:ss", "%p %I:%M:%S"},
      {"HH.mm' Uhr'", "%H.%M Uhr"},
      {"H' h 'mm", "%H h %M"},
      {"HH'''h'mm", "%H'h%M"},          // '' inside quotes is one quote
      {"HH:mm '100%'", "%H:%M 100%%"},  // a % of the picture is written as the notation writes one
      {"HH:mm 'open", "%H:%M open"},    // a quote left open runs to the end
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clocks::timeFormatOfWindowsPicture(c.picture), c.format) << c.picture;
  }
}

TEST(WindowsLocale, SettingsOfLocaleAndPicture) {
  struct Case {
    std::string name;
    std::string picture;
    RegionalSettings expected;
  };
  const std::vector<Case> cases = {
      {"en-US", "h:mm:ss tt", {twelve, ":"}},
      {"en-GB", "HH:mm:ss", {twentyFour, ":"}},
      {"de-DE", "HH:mm:ss", {twentyFour, ":"}},
      {"fi-FI", "H.mm.ss", {twentyFour, "."}},
      {"ko-KR", "tt h:mm:ss", {twelve, ":"}},
      {"it-IT", "HH.mm.ss", {twentyFour, "."}},
      {"xx-XX", "HH' h 'mm", {twentyFour, ":"}},     // three characters: too long
      {"xx-XX", "HH\xc2\xb7mm", {twentyFour, ":"}},  // not ASCII: the colon
      {"", "HH.mm.ss", {}},                          // no locale: no regional settings
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clocks::regionalSettingsOfWindowsLocale(c.name, c.picture), c.expected)
        << c.name << " " << c.picture;
  }
}

}  // namespace
