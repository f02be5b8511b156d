#include "editions/web/browser_clock.h"

#include <emscripten.h>

#include <array>
#include <cmath>

#include "editions/web/browser_regional_settings.h"

// clang-format off
EM_JS(void, pageLocalNow, (int* fields), {
  var now = new Date();
  var values = [now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(),
                now.getMinutes(), now.getSeconds(), Math.floor(now.getMilliseconds() / 10)];
  for (var i = 0; i < 7; ++i) HEAP32[(fields >> 2) + i] = values[i];
});

EM_JS(double, pageSteadyMilliseconds, (), {
  return performance.now();
});

EM_JS(double, pageEpochMilliseconds, (), {
  return Date.now();
});

EM_JS(void, pageLanguage, (char* buffer, int size), {
  stringToUTF8(orvelindPage.language(), buffer, size);
});

EM_JS(void, pageSampleTime, (char* buffer, int size), {
  stringToUTF8(orvelindPage.sampleTime(), buffer, size);
});
// clang-format on

namespace clocks {

clocks::LocalDateTime BrowserClock::localNow() {
  std::array<int, 7> fields{};
  pageLocalNow(fields.data());
  return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}

std::int64_t BrowserClock::monotonicMicroseconds() {
  return static_cast<std::int64_t>(std::floor(pageSteadyMilliseconds() * 1000.0));
}

std::int64_t BrowserClock::microsecondsToNextSecond() {
  // Whole milliseconds: the true time lies within the millisecond read, so the rest is never
  // short of the second. Every time zone is whole minutes off UTC, so the local second turns
  // with the epoch's.
  const auto milliseconds = static_cast<std::int64_t>(pageEpochMilliseconds());
  std::int64_t intoSecond = milliseconds % 1000;
  if (intoSecond < 0) intoSecond += 1000;
  return (1000 - intoSecond) * 1000;
}

clocks::RegionalSettings readBrowserRegionalSettings() {
  std::array<char, 128> language{};
  std::array<char, 128> sample{};
  pageLanguage(language.data(), static_cast<int>(language.size()));
  pageSampleTime(sample.data(), static_cast<int>(sample.size()));
  return regionalSettingsOfBrowser(language.data(), sample.data());
}

}  // namespace clocks
