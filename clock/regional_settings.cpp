// The regional time settings come from the LC_TIME locale: its name tells whether the system has
// regional settings at all (the C and POSIX locales, in any character set, have none), and its
// time format (strftime directives, as nl_langinfo(T_FMT) gives it) tells the clock and the
// separator. A format that writes an AM/PM marker or a 12-hour hour is a 12-hour clock with
// suffix; any other is a 24-hour clock. The separator is the literal text the format writes
// between its hour and its minute, kept only when it is one or two printable ASCII characters,
// since the screen shows one byte per cell.

#include "clock/regional_settings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace clocks {

namespace {

bool isCLocale(std::string_view name) {
  return name == "C" || name == "POSIX" || name.starts_with("C.");
}

// One piece of a time format: a directive's conversion letter, or a run of literal text.
struct FormatPiece {
  std::optional<char> directive;
  std::string text;
};

std::vector<FormatPiece> splitFormat(std::string_view format) {
  std::vector<FormatPiece> pieces;
  std::string literal;
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      literal += format[i++];
      continue;
    }
    std::size_t j = i + 1;
    // Flags, a field width and the E/O modifiers change how a directive writes, not what it is.
    while (j < format.size() && std::string_view("_-0^#").find(format[j]) != std::string_view::npos)
      ++j;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) ++j;
    if (j >= format.size()) {  // a lone % at the end writes itself
      literal += format.substr(i);
      break;
    }
    if (format[j] == '%') {
      literal += '%';
    } else {
      if (!literal.empty()) pieces.push_back({std::nullopt, std::move(literal)});
      literal.clear();
      pieces.push_back({format[j], {}});
    }
    i = j + 1;
  }
  if (!literal.empty()) pieces.push_back({std::nullopt, std::move(literal)});
  return pieces;
}

bool isHourDirective(char c) {
  return c == 'H' || c == 'I' || c == 'k' || c == 'l';
}

bool isUsableSeparator(std::string_view text) {
  if (text.empty() || text.size() > 2) return false;
  for (const char c : text) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

std::string separatorOf(const std::vector<FormatPiece>& pieces) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::optional<char> directive = pieces[i].directive;
    if (!directive) continue;
    if (*directive == 'T' || *directive == 'R' || *directive == 'r') return ":";
    if (isHourDirective(*directive) && i + 2 < pieces.size() && !pieces[i + 1].directive &&
        pieces[i + 2].directive == 'M' && isUsableSeparator(pieces[i + 1].text)) {
      return pieces[i + 1].text;
    }
  }
  return ":";
}

}  // namespace

RegionalSettings regionalSettingsFrom(std::string_view localeName, std::string_view timeFormat) {
  RegionalSettings settings;
  if (isCLocale(localeName)) return settings;
  const std::vector<FormatPiece> pieces = splitFormat(timeFormat);
  settings.longTimeForm = LongTimeForm::twentyFourHour;
  for (const FormatPiece& piece : pieces) {
    if (piece.directive == 'r' || piece.directive == 'I' || piece.directive == 'l' ||
        piece.directive == 'p') {
      settings.longTimeForm = LongTimeForm::twelveHourWithSuffix;
    }
  }
  settings.timeSeparator = separatorOf(pieces);
  return settings;
}

}  // namespace clocks
