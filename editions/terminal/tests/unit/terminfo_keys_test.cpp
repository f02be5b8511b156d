// The terminfo key names and what their strings mean: F1-F12 by name, the modified function keys
// by their strings' key and modifier parameters. Then every terminal description of the machine
// that the program was tried on: each kf string, its Alt form (an Esc before it) and the modified
// forms the terminal sends for F1-F12 must read as the function key the terminal's own numbering
// gives it (xterm: kf13-kf24 Shift, kf25-kf36 Ctrl, ...; rxvt and the Linux console: kf11-kf20
// Shift+F1-F10, kf21-kf22 Shift+F11-F12, kf23-kf34 Ctrl+F1-F12, kf35-kf44 Ctrl+Shift+F3-F12).

#include "editions/terminal/terminfo_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editions/terminal/key_decoder.h"
#include "editions/terminal/terminfo.h"

namespace console::tty {

void PrintTo(const KeyPress& key, std::ostream* out);

namespace {

KeyPress fKey(int n) {
  return KeyPress::extendedKey(scan::functionKey(n));
}

TEST(TerminfoKeys, NamesTheFunctionArrowAndEditingKeys) {
  const std::vector<std::string> names = keyCapabilityNames();
  EXPECT_EQ(names.size(), 63u + 10u);
  EXPECT_EQ(names.front(), "kf1");
  EXPECT_EQ(names[62], "kf63");
  const struct {
    const char* name;
    const char* sequence;
    std::uint8_t scanCode;
  } named[] = {
      {"kf1", "\033OP", scan::f1},        {"kf2", "\033[[B", scan::f2},
      {"kf9", "\033Ow", scan::f9},        {"kf11", "\033[23~", scan::f11},
      {"kf12", "\033[24~", scan::f12},    {"kcuu1", "\033OA", scan::up},
      {"kcud1", "\033OB", scan::down},    {"kcub1", "\033OD", scan::left},
      {"kcuf1", "\033OC", scan::right},   {"khome", "\033[1~", scan::home},
      {"kend", "\033[4~", scan::end},     {"kich1", "\033[2~", scan::insert},
      {"kdch1", "\033[3~", scan::del},    {"kpp", "\033[5~", scan::pageUp},
      {"knp", "\033[6~", scan::pageDown},
  };
  // These name their key, whatever the string.
  for (const auto& [name, sequence, scanCode] : named) {
    EXPECT_EQ(keyOfCapability(name, sequence), KeyPress::extendedKey(scanCode)) << name;
  }
}

TEST(TerminfoKeys, ModifiedFunctionKeysAreReadFromTheirStrings) {
  const struct {
    const char* name;
    const char* sequence;
    std::optional<KeyPress> key;
  } cases[] = {
      {"kf14", "\033[1;2Q", fKey(2)},   // xterm Shift+F2
      {"kf21", "\033[20;2~", fKey(9)},  // xterm Shift+F9
      {"kf21", "\033[23$", fKey(11)},   // rxvt Shift+F11, not F9
      {"kf13", "\033[25~", fKey(3)},    // rxvt and the Linux console: Shift+F3, not F1
      {"kf14", "\033[26~", fKey(4)},    // rxvt Shift+F4, not F2
      {"kf23", "\033[11^", fKey(1)},    // rxvt Ctrl+F1, not F11
      {"kf43", "\033[23@", fKey(11)},   // rxvt Ctrl+Shift+F11
      {"kf63", "\033[1;4R", fKey(3)},   // xterm Shift+Alt+F3
      {"kf14", "\033[99~", std::nullopt},
      {"kf14", "\033Ow", std::nullopt},  // a keypad key's code says no function key
      {"kf14", "", std::nullopt},
      {"kf64", "\033[1;2Q", std::nullopt},
  };
  for (const auto& [name, sequence, key] : cases) {
    EXPECT_EQ(keyOfCapability(name, sequence), key) << name << " " << sequence + 1;
  }
}

enum class Numbering { xterm, rxvt };
// Which modified forms of F1-F12, beyond its kf strings, the terminal sends.
enum class ModifiedForms { xtermParameters, rxvtEndings, none };

struct Entry {
  const char* term;
  Numbering numbering;
  ModifiedForms forms;
};

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << entry.term;
}

// The F key that kf<n> is on the terminal's own keyboard.
int functionKeyOf(Numbering numbering, int n) {
  if (numbering == Numbering::xterm || n <= 12) return (n - 1) % 12 + 1;
  if (n <= 22) return n - 10;  // Shift+F1 is F11 itself
  if (n <= 34) return n - 22;
  return n - 32;
}

// What the terminal sends for F<k> with modifier parameter m (2-8), from its plain string.
std::vector<std::string> modifiedForms(ModifiedForms forms, const std::string& plain) {
  std::vector<std::string> result;
  const bool ss3 = plain.size() == 3 && plain.starts_with("\033O");
  const bool numbered = plain.starts_with("\033[") && plain.ends_with("~");
  if (forms == ModifiedForms::xtermParameters) {
    for (int m = 2; m <= 8; ++m) {
      if (ss3) result.push_back("\033[1;" + std::to_string(m) + plain.substr(2));
      if (numbered) {
        result.push_back(plain.substr(0, plain.size() - 1) + ";" + std::to_string(m) + "~");
      }
    }
  } else if (forms == ModifiedForms::rxvtEndings && numbered) {
    for (const char ending : {'$', '^', '@'}) {
      result.push_back(plain.substr(0, plain.size() - 1) + ending);
    }
  }
  return result;
}

class TerminfoEntryKeys : public testing::TestWithParam<Entry> {};

TEST_P(TerminfoEntryKeys, EveryFunctionKeyFormReadsAsItsKey) {
  const Entry& entry = GetParam();
  const auto strings = terminfoStrings(entry.term, keyCapabilityNames());
  ASSERT_TRUE(strings) << entry.term << " is not in the terminal database (ncurses-base)";
  const auto lookup = [&](const std::string& name) {
    const auto it = strings->find(name);
    return it == strings->end() ? std::string() : it->second;
  };

  const auto decode = [&](const std::string& bytes) {
    KeyDecoder decoder(keySequences(lookup));
    std::vector<KeyPress> keys = decoder.feed(bytes, 0);
    const std::vector<KeyPress> rest = decoder.expire(escapeDelayMicroseconds);
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
  };
  const auto printable = [](const std::string& bytes) {
    std::string out;
    for (const char c : bytes) out += c == '\033' ? std::string("\\E") : std::string(1, c);
    return out;
  };

  int functionKeys = 0;
  for (int n = 1; n <= 63; ++n) {
    const std::string sequence = lookup("kf" + std::to_string(n));
    if (sequence.empty()) continue;
    ++functionKeys;
    const std::vector<KeyPress> expected = {fKey(functionKeyOf(entry.numbering, n))};
    EXPECT_EQ(decode(sequence), expected) << "kf" << n << " = " << printable(sequence);
    EXPECT_EQ(decode("\033" + sequence), expected)
        << "Alt+kf" << n << " = \\E" << printable(sequence);
    if (n > 12) continue;
    for (const std::string& form : modifiedForms(entry.forms, sequence)) {
      EXPECT_EQ(decode(form), expected) << "F" << n << " as " << printable(form);
      EXPECT_EQ(decode("\033" + form), expected) << "F" << n << " as \\E" << printable(form);
    }
  }
  EXPECT_GE(functionKeys, 12) << entry.term;
}

INSTANTIATE_TEST_SUITE_P(
    Machine, TerminfoEntryKeys,
    testing::Values(Entry{"xterm", Numbering::xterm, ModifiedForms::xtermParameters},
                    Entry{"xterm-256color", Numbering::xterm, ModifiedForms::xtermParameters},
                    Entry{"tmux-256color", Numbering::xterm, ModifiedForms::xtermParameters},
                    Entry{"screen-256color", Numbering::xterm, ModifiedForms::xtermParameters},
                    Entry{"rxvt", Numbering::rxvt, ModifiedForms::rxvtEndings},
                    Entry{"rxvt-unicode", Numbering::rxvt, ModifiedForms::rxvtEndings},
                    Entry{"linux", Numbering::rxvt, ModifiedForms::none},
                    Entry{"vt220", Numbering::rxvt, ModifiedForms::none}),
    [](const testing::TestParamInfo<Entry>& param) {
      std::string name = param.param.term;
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace console::tty
