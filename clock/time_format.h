#pragma once
// Timestamps as text, by a pattern such as "mmmm dd, yyyy  dddd", "ttttt" or "hh:mm AM/PM".

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clock/regional_settings.h"
#include "clock/timestamp.h"

namespace clocks {

// Throws runtime::FatalError("Illegal function call") when the date lies outside 1753-2078.
std::string formatTimestamp(Timestamp t, std::string_view pattern,
                            const RegionalSettings& settings);

// A pattern read once, for a text written again and again (the home screen's clock, every
// pass): format(t, settings) is formatTimestamp(t, pattern, settings).
class TimestampPattern {
 public:
  explicit TimestampPattern(std::string_view pattern);
  ~TimestampPattern();
  TimestampPattern(const TimestampPattern&);
  TimestampPattern& operator=(const TimestampPattern&);
  std::string format(Timestamp t, const RegionalSettings& settings) const;

  struct Element;

 private:
  // The text of the last minute written, where its seconds stand in it, and what it was written
  // for: the clock writes a new second of the same minute fifty-nine times in sixty, and only the
  // seconds' two digits of its text change.
  struct LastMinute {
    bool kept = false;
    std::int64_t minute = 0;  // counted from day 0
    RegionalSettings settings;
    std::string text;
    std::array<std::size_t, 4> seconds{};  // where each pair of seconds digits starts
    std::size_t secondsCount = 0;
  };
  std::string writeMinute(Timestamp t, const RegionalSettings& settings, std::int64_t minute) const;

  std::vector<Element> elements_;
  bool keepsMinute_ = false;  // the seconds are the only elements that change within a minute
  mutable LastMinute last_;
};

}  // namespace clocks
