// The terminfo key names. A string's own meaning is what the key decoder makes of it without any
// terminal sequences of its own: the built-in CSI and SS3 forms, with their modifiers folded.

#include "editions/terminal/terminfo_keys.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>

#include "console/pc_keyboard.h"
#include "editions/terminal/key_decoder.h"

namespace console::tty {
namespace {

struct NamedKey {
  const char* name;
  PcKey key;
};

// The PC keyboard's arrows and editing keys by their terminfo names.
constexpr NamedKey otherKeys[] = {
    {"kcuu1", PcKey::up},     {"kcud1", PcKey::down}, {"kcub1", PcKey::left},
    {"kcuf1", PcKey::right},  {"khome", PcKey::home}, {"kend", PcKey::end},
    {"kich1", PcKey::insert}, {"kdch1", PcKey::del},  {"kpp", PcKey::pageUp},
    {"knp", PcKey::pageDown},
};
static_assert(std::size(otherKeys) == editingKeys.size());

// n of a "kf<n>" name, or 0.
int functionKeyNumber(std::string_view name) {
  if (!name.starts_with("kf")) return 0;
  int n = 0;
  const char* first = name.data() + 2;
  const char* last = name.data() + name.size();
  const auto [end, error] = std::from_chars(first, last, n);
  if (error != std::errc{} || end != last || first == last) return 0;
  return n;
}

// The one extended key the whole sequence stands for, as the built-in forms read it.
std::optional<KeyPress> builtInMeaning(std::string_view sequence) {
  KeyDecoder decoder;
  std::vector<KeyPress> keys = decoder.feed(sequence, 0);
  const std::vector<KeyPress> rest = decoder.expire(std::numeric_limits<std::int64_t>::max());
  keys.insert(keys.end(), rest.begin(), rest.end());
  if (keys.size() != 1 || keys.front().kind != KeyPress::Kind::extended) return std::nullopt;
  return keys.front();
}

}  // namespace

std::vector<std::string> keyCapabilityNames() {
  std::vector<std::string> names;
  for (int n = 1; n <= 63; ++n) names.push_back("kf" + std::to_string(n));
  for (const NamedKey& key : otherKeys) names.emplace_back(key.name);
  return names;
}

std::optional<KeyPress> keyOfCapability(std::string_view name, std::string_view sequence) {
  if (sequence.empty()) return std::nullopt;
  const int n = functionKeyNumber(name);
  if (n >= 1 && n <= 12) return keyPressOfPcKey({.key = functionKey(n)});
  if (n >= 13 && n <= 63) return builtInMeaning(sequence);
  for (const NamedKey& key : otherKeys) {
    if (name == key.name) return keyPressOfPcKey({.key = key.key});
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, KeyPress>> keySequences(
    const std::function<std::string(const std::string&)>& capability) {
  std::vector<std::pair<std::string, KeyPress>> sequences;
  for (const std::string& name : keyCapabilityNames()) {
    std::string sequence = capability(name);
    if (const auto key = keyOfCapability(name, sequence)) {
      sequences.emplace_back(std::move(sequence), *key);
    }
  }
  return sequences;
}

}  // namespace console::tty
