// The terminfo key names: the function keys fold from all five blocks of twelve to the plain key,
// and the arrows and editing keys carry their PC scan codes.

#include "console/terminal/terminfo_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace console {
namespace {

TEST(TerminfoKeys, NamesAndKeys) {
  std::map<std::string, KeyPress> byName;
  for (const KeyCapability& capability : keyCapabilities()) {
    // emplace reports false for a name already in the map, so a capability listed twice fails
    // here.
    EXPECT_TRUE(byName.emplace(capability.name, capability.key).second) << capability.name;
  }
  // kf1 to kf63, plus the ten arrow and editing keys checked below.
  EXPECT_EQ(byName.size(), 63u + 10u);
  EXPECT_FALSE(byName.contains("kf0"));
  EXPECT_FALSE(byName.contains("kf64"));

  // Key n folds to F((n - 1) % 12 + 1): kf28 gives 27 % 12 = 3, so F4, and kf61 starts again at
  // F1.
  const struct {
    const char* name;
    std::uint8_t scanCode;
  } cases[] = {
      {"kf1", scan::f1},       {"kf2", scan::f2},     {"kf10", scan::f10},
      {"kf11", scan::f11},     {"kf12", scan::f12},   {"kf13", scan::f1},
      {"kf14", scan::f2},      {"kf23", scan::f11},   {"kf24", scan::f12},
      {"kf28", scan::f4},      {"kf45", scan::f9},    {"kf58", scan::f10},
      {"kf60", scan::f12},     {"kf61", scan::f1},    {"kf63", 61},
      {"kcuu1", scan::up},     {"kcud1", scan::down}, {"kcub1", scan::left},
      {"kcuf1", scan::right},  {"khome", scan::home}, {"kend", scan::end},
      {"kich1", scan::insert}, {"kdch1", scan::del},  {"kpp", scan::pageUp},
      {"knp", scan::pageDown},
  };
  for (const auto& [name, scanCode] : cases) {
    // Stops the test on a missing name, before at() would throw.
    ASSERT_TRUE(byName.contains(name)) << name;
    EXPECT_EQ(byName.at(name), KeyPress::extendedKey(scanCode)) << name;
  }
}

TEST(TerminfoKeys, EveryFunctionKeyBlockCoversF1ToF12) {
  // Blocks 0 to 4 span kf1 to kf60; kf61 to kf63 fill only part of a sixth.
  for (int block = 0; block < 5; ++block) {
    std::set<std::uint8_t> seen;
    for (const KeyCapability& capability : keyCapabilities()) {
      // stoi would throw on the rest of a name such as kcuu1.
      if (!capability.name.starts_with("kf")) continue;
      const int n = std::stoi(capability.name.substr(2));
      if (n > block * 12 && n <= block * 12 + 12) seen.insert(capability.key.code);
    }
    // The set drops repeats, so two keys of a block sharing a code leave fewer than twelve.
    EXPECT_EQ(seen.size(), 12u) << "block " << block;
  }
}

}  // namespace
}  // namespace console
