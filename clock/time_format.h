#pragma once
// Timestamps as text, by a pattern such as "mmmm dd, yyyy  dddd", "ttttt" or "hh:mm AM/PM".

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
  std::vector<Element> elements_;
};

}  // namespace clocks
