// The regional time settings from the browser's language and how it writes 21:05:07 there.

#include "editions/web/browser_regional_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clocks::LongTimeForm;
using clocks::RegionalSettings;

TEST(BrowserLocale, LanguageAndSampleTime) {
  constexpr auto twelve = LongTimeForm::twelveHourWithSuffix;
  constexpr auto twentyFour = LongTimeForm::twentyFourHour;
  constexpr auto none = LongTimeForm::twelveHourWithoutSuffix;
  struct Case {
    std::string language;
    std::string sample;
    RegionalSettings expected;
  };
  const std::vector<Case> cases = {
      {"en-US", "9:05:07 PM", {twelve, ":"}},
      {"en-US", "9:05:07\xe2\x80\xafPM", {twelve, ":"}},  // a narrow no-break space before PM
      {"en-AU", "9:05:07 pm", {twelve, ":"}},
      {"es-US", "9:05:07 p.m.", {twelve, ":"}},
      {"en-IN", "09:05:07 pm", {twelve, ":"}},
      {"ko-KR", "\xec\x98\xa4\xed\x9b\x84 9:05:07", {twelve, ":"}},  // the suffix first
      {"zh-TW",
       "\xe4\xb8\x8b\xe5\x8d\x88"
       "9:05:07",
       {twelve, ":"}},
      {"en-GB", "21:05:07", {twentyFour, ":"}},
      {"de-DE", "21:05:07", {twentyFour, ":"}},
      {"fi-FI", "21.05.07", {twentyFour, "."}},
      {"da-DK", "21.05.07", {twentyFour, "."}},
      {"fr-CA", "21 h 05 min 07 s", {twentyFour, ":"}},  // three characters: too long
      {"xx", "21h05", {twentyFour, "h"}},
      {"xx", "21%05", {twentyFour, "%"}},
      {"xx",
       "21\xe6\x99\x82"
       "05\xe5\x88\x86",
       {twentyFour, ":"}},                // not one byte a cell
      {"xx", "2105", {twentyFour, ":"}},  // nothing between
      // No language, or a sample that does not show the time: no regional settings.
      {"", "21:05:07", {none, ":"}},
      {"en-US", "", {none, ":"}},
      {"en-US", "Invalid Date", {none, ":"}},
      {"xx", "10:05:07", {none, ":"}},  // neither 21 nor 9
      {"xx", "21:06:07", {none, ":"}},  // the minute is not the sample's
      {"xx", "21", {none, ":"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clocks::regionalSettingsOfBrowser(c.language, c.sample), c.expected)
        << c.language << " \"" << c.sample << "\"";
  }
}

}  // namespace
