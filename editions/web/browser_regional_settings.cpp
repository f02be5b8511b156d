// The browser's written sample becomes a time format in the system's notation (%H or %I, the
// literal separator, %M), which the system locale's rules then read: one set of rules for both.

#include "editions/web/browser_regional_settings.h"

#include <cstddef>
#include <optional>
#include <string>

namespace clocks {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A number of at most two digits, as a time writes its hour and minute.
struct DigitRun {
  std::size_t begin;
  std::size_t end;
  int value;
};

std::optional<DigitRun> digitRunFrom(std::string_view text, std::size_t from) {
  std::size_t begin = from;
  while (begin < text.size() && !isDigit(text[begin])) ++begin;
  if (begin == text.size()) return std::nullopt;
  std::size_t end = begin;
  int value = 0;
  while (end < text.size() && isDigit(text[end]) && end - begin < 2) {
    value = value * 10 + (text[end] - '0');
    ++end;
  }
  return DigitRun{begin, end, value};
}

}  // namespace

clocks::RegionalSettings regionalSettingsOfBrowser(std::string_view language,
                                                   std::string_view sampleTime) {
  if (language.empty()) return {};
  const auto hour = digitRunFrom(sampleTime, 0);
  if (!hour) return {};
  const auto minute = digitRunFrom(sampleTime, hour->end);
  if (!minute || minute->value != browserSampleMinute) return {};
  std::string format;
  if (hour->value == browserSampleHour) {
    format = "%H";
  } else if (hour->value == browserSampleHour - 12) {
    format = "%I";
  } else {
    return {};
  }
  // The separator as a literal; a % in it is written as the notation writes one.
  for (const char c : sampleTime.substr(hour->end, minute->begin - hour->end)) {
    format += c;
    if (c == '%') format += '%';
  }
  format += "%M";
  // The language tag is a locale name of its own kind; only "C" and "POSIX" mean none.
  return clocks::regionalSettingsFrom(language, format);
}

}  // namespace clocks
