#pragma once
// The browser's clock and language, for the web edition. Built with Emscripten only.

#include "clock/regional_settings.h"
#include "clock/wall_clock.h"

namespace clocks {

// The local date and time as the browser has them (its time zone and summer time); ticks and
// deadlines on the page's steady clock (performance.now), which a change of the system time
// does not move.
class BrowserClock final : public clocks::WallClock {
 public:
  clocks::LocalDateTime localNow() override;
  std::int64_t monotonicMicroseconds() override;
  std::int64_t microsecondsToNextSecond() override;
};

// The regional time settings of the browser's language.
clocks::RegionalSettings readBrowserRegionalSettings();

}  // namespace clocks
