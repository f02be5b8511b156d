// The user's locale as Windows keeps it: its name and its time picture, as UTF-8.

#include <windows.h>

#include <string>

#include "editions/windows/windows_regional_settings.h"

namespace clocks {

namespace {

std::string utf8Of(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  result.resize(static_cast<std::size_t>(size - 1));
  return result;
}

}  // namespace

clocks::RegionalSettings readWindowsRegionalSettings() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
  wchar_t picture[80] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIMEFORMAT, picture, 80) == 0) return {};
  return regionalSettingsOfWindowsLocale(utf8Of(name), utf8Of(picture));
}

}  // namespace clocks
