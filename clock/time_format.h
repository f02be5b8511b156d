#pragma once
// Timestamps as text, by a pattern such as "mmmm dd, yyyy  dddd", "ttttt" or "hh:mm AM/PM".

#include <string>
#include <string_view>

#include "clock/regional_settings.h"
#include "clock/timestamp.h"

namespace clocks {

// Throws runtime::FatalError("Illegal function call") when the date lies outside 1753-2078.
std::string formatTimestamp(Timestamp t, std::string_view pattern, const RegionalSettings& settings);

}  // namespace clocks
