// Timestamps as text by a pattern. The pattern is read once, left to right, into elements; the
// elements are then written from the decomposed timestamp. At each position "AM/PM" (any case) is
// tried first; otherwise a run of one of the letters d, m, y, h, t (any case) forms one element of
// at most 4, 4, 4, 2 and 5 letters. "mm" is the minute right after an hour element (until a minute
// or an AM/PM element comes), the month otherwise. An AM/PM element puts the last hour element
// before it on the 12-hour clock. ":" writes the regional time separator; anything else writes
// itself. Names of months and weekdays are always English.

#include "clock/time_format.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fatal_error.h"
#include "runtime/idle_path.h"

namespace clocks {

namespace {

constexpr std::array<const char*, 12> monthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> weekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};

enum class ElementKind { text, separator, day, month, minute, year, hour, longTime, amPm };

}  // namespace

struct TimestampPattern::Element {
  ElementKind kind = ElementKind::text;
  std::size_t length = 0;     // letters in the run, for the letter elements
  bool twelveHour = false;    // an hour element switched by a later AM/PM
  std::string text;           // what a text element writes; "AM" as written, for AM/PM
  std::string afternoonText;  // "PM" as written, for AM/PM
};

namespace {

using PatternElement = TimestampPattern::Element;

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithAmPm(std::string_view rest) {
  constexpr std::string_view amPm = "am/pm";
  if (rest.size() < amPm.size()) return false;
  for (std::size_t i = 0; i < amPm.size(); ++i) {
    if (lowerAscii(rest[i]) != amPm[i]) return false;
  }
  return true;
}

std::size_t longestForm(char lowerLetter) {
  switch (lowerLetter) {
    case 'd':
    case 'm':
    case 'y':
      return 4;
    case 'h':
      return 2;
    case 't':
      return 5;
    default:
      return 0;
  }
}

std::vector<PatternElement> parsePattern(std::string_view pattern) {
  std::vector<PatternElement> elements;
  std::optional<std::size_t> lastHour;
  bool minuteMayFollow = false;  // an hour element came, and no minute or AM/PM since
  std::size_t i = 0;
  while (i < pattern.size()) {
    PatternElement element;
    if (startsWithAmPm(pattern.substr(i))) {
      element.kind = ElementKind::amPm;
      element.text = std::string(pattern.substr(i, 2));
      element.afternoonText = std::string(pattern.substr(i + 3, 2));
      if (lastHour) elements[*lastHour].twelveHour = true;
      minuteMayFollow = false;
      elements.push_back(std::move(element));
      i += 5;
      continue;
    }
    const char letter = lowerAscii(pattern[i]);
    const std::size_t longest = longestForm(letter);
    if (longest == 0) {
      element.kind = pattern[i] == ':' ? ElementKind::separator : ElementKind::text;
      element.text = std::string(1, pattern[i]);
      elements.push_back(std::move(element));
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (run < longest && i + run < pattern.size() && lowerAscii(pattern[i + run]) == letter) {
      ++run;
    }
    element.length = run;
    switch (letter) {
      case 'd':
        element.kind = ElementKind::day;
        break;
      case 'm':
        if (run <= 2 && minuteMayFollow) {
          element.kind = ElementKind::minute;
          minuteMayFollow = false;
        } else {
          element.kind = ElementKind::month;
        }
        break;
      case 'y':
        element.kind = ElementKind::year;
        break;
      case 'h':
        element.kind = ElementKind::hour;
        lastHour = elements.size();
        minuteMayFollow = true;
        break;
      default:  // 't': only the full run of five is the long time
        if (run == 5) {
          element.kind = ElementKind::longTime;
        } else {
          element.text = std::string(pattern.substr(i, run));
        }
        break;
    }
    elements.push_back(std::move(element));
    i += run;
  }
  return elements;
}

// Never a part of a valid date or time; written as the number is.
void appendNegative(std::string& text, int value) {
  text += std::to_string(value);
}

// The decimal digits of `value`, with zeros in front up to `width` digits, written straight into
// the text.
void appendPadded(std::string& text, int value, std::size_t width) {
  if (value < 0) return appendNegative(text, value);
  std::array<char, 10> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (count < width) text.append(width - count, '0');
  while (count > 0) text += digits[--count];
}

// A number element: one letter writes the bare number, two letters two digits.
void appendNumber(std::string& text, int value, std::size_t letters) {
  appendPadded(text, value, letters >= 2 ? 2 : 1);
}

int twelveHourClock(int hour) {
  return hour % 12 == 0 ? 12 : hour % 12;
}

// `secondsAt` is where the two digits of the seconds begin in the text.
void appendLongTime(std::string& text, const DateParts& parts, const RegionalSettings& settings,
                    std::size_t& secondsAt) {
  const bool twentyFour = settings.longTimeForm == LongTimeForm::twentyFourHour;
  appendPadded(text, twentyFour ? parts.hour : twelveHourClock(parts.hour), 1);
  text += settings.timeSeparator;
  appendPadded(text, parts.minute, 2);
  text += settings.timeSeparator;
  secondsAt = text.size();
  appendPadded(text, parts.second, 2);
  if (settings.longTimeForm == LongTimeForm::twelveHourWithSuffix) {
    text += parts.hour < 12 ? " AM" : " PM";
  }
}

void appendName(std::string& text, const char* name, std::size_t letters) {
  const std::string_view whole(name);
  text += letters == 3 ? whole.substr(0, 3) : whole;
}

void appendWritten(std::string& text, const PatternElement& element, const DateParts& parts,
                   const RegionalSettings& settings, std::size_t& secondsAt) {
  switch (element.kind) {
    case ElementKind::text:
      text += element.text;
      return;
    case ElementKind::separator:
      text += settings.timeSeparator;
      return;
    case ElementKind::day:
      if (element.length <= 2) return appendNumber(text, parts.day, element.length);
      return appendName(text, weekdayNames[static_cast<std::size_t>(parts.weekday - 1)],
                        element.length);
    case ElementKind::month:
      if (element.length <= 2) return appendNumber(text, parts.month, element.length);
      return appendName(text, monthNames[static_cast<std::size_t>(parts.month - 1)],
                        element.length);
    case ElementKind::minute:
      return appendNumber(text, parts.minute, element.length);
    case ElementKind::year:
      if (element.length <= 2) return appendPadded(text, parts.year % 100, 2);
      return appendPadded(text, parts.year, 4);
    case ElementKind::hour:
      return appendNumber(text, element.twelveHour ? twelveHourClock(parts.hour) : parts.hour,
                          element.length);
    case ElementKind::longTime:
      return appendLongTime(text, parts, settings, secondsAt);
    case ElementKind::amPm:
      text += parts.hour < 12 ? element.text : element.afternoonText;
      return;
  }
}

}  // namespace

TimestampPattern::TimestampPattern(std::string_view pattern) : elements_(parsePattern(pattern)) {
  std::size_t longTimes = 0;
  for (const Element& element : elements_) longTimes += element.kind == ElementKind::longTime;
  keepsMinute_ = longTimes <= last_.seconds.size();
}
TimestampPattern::~TimestampPattern() = default;
TimestampPattern::TimestampPattern(const TimestampPattern&) = default;
TimestampPattern& TimestampPattern::operator=(const TimestampPattern&) = default;

ORVELIND_IDLE_PATH std::string TimestampPattern::format(Timestamp t,
                                                        const RegionalSettings& settings) const {
  const WholeSeconds whole = roundedSeconds(t, "formatTimestamp");
  const std::int64_t minute = std::int64_t{whole.day} * 1440 + whole.second / 60;
  if (!last_.kept || last_.minute != minute || !(last_.settings == settings)) {
    return writeMinute(t, settings, minute);
  }
  const std::int32_t second = whole.second % 60;
  std::string text = last_.text;
  for (std::size_t i = 0; i < last_.secondsCount; ++i) {
    text[last_.seconds[i]] = static_cast<char>('0' + second / 10);
    text[last_.seconds[i] + 1] = static_cast<char>('0' + second % 10);
  }
  return text;
}

// Once a minute on the clock.
ORVELIND_OFF_IDLE_PATH std::string TimestampPattern::writeMinute(Timestamp t,
                                                                 const RegionalSettings& settings,
                                                                 std::int64_t minute) const {
  const DateParts parts = decomposeTimestamp(t);  // t lies in the range: it has been rounded
  std::string text;
  last_.secondsCount = 0;
  for (const Element& element : elements_) {
    std::size_t secondsAt = std::string::npos;
    appendWritten(text, element, parts, settings, secondsAt);
    if (secondsAt != std::string::npos && last_.secondsCount < last_.seconds.size()) {
      last_.seconds[last_.secondsCount++] = secondsAt;
    }
  }
  last_.kept = keepsMinute_;
  last_.minute = minute;
  last_.settings = settings;
  last_.text = text;
  return text;
}

std::string formatTimestamp(Timestamp t, std::string_view pattern,
                            const RegionalSettings& settings) {
  return TimestampPattern(pattern).format(t, settings);
}

}  // namespace clocks
