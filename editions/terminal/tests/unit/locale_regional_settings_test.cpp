// The regional time settings of the process's own locale, read from the C library's locale
// database.

#include "editions/terminal/locale_regional_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using clocks::RegionalSettings;

// Reading the process's own locale: the C locale, in which every program starts, has none.
TEST(ReadRegionalSettings, TheCLocaleHasNone) {
  const std::string previous = std::setlocale(LC_TIME, nullptr);
  ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
  EXPECT_EQ(clocks::readLocaleRegionalSettings(), RegionalSettings{});
  std::setlocale(LC_TIME, previous.c_str());
}

}  // namespace
