// The terminfo key names: kf<n> for n = 1-63 folds to F((n - 1) % 12 + 1); F1-F10 are scan codes
// 59-68, F11 and F12 are 133 and 134.

#include "console/terminal/terminfo_keys.h"

#include <cstdint>

namespace console {

std::vector<KeyCapability> keyCapabilities() {
  std::vector<KeyCapability> capabilities;
  for (int n = 1; n <= 63; ++n) {
    capabilities.push_back(
        {"kf" + std::to_string(n), KeyPress::extendedKey(scan::functionKey((n - 1) % 12 + 1))});
  }
  const struct {
    const char* name;
    std::uint8_t scanCode;
  } others[] = {
      {"kcuu1", scan::up},     {"kcud1", scan::down}, {"kcub1", scan::left},
      {"kcuf1", scan::right},  {"khome", scan::home}, {"kend", scan::end},
      {"kich1", scan::insert}, {"kdch1", scan::del},  {"kpp", scan::pageUp},
      {"knp", scan::pageDown},
  };
  for (const auto& [name, scanCode] : others) {
    capabilities.push_back({name, KeyPress::extendedKey(scanCode)});
  }
  return capabilities;
}

}  // namespace console
