/*
 * Parses a comma-separated terminal description into three local maps of strings, numbers and
 * flags, then answers capability lookups from them. Characters collect in one shared buffer, and
 * each comma hands it to a lambda that decodes the item, files it by kind and empties the buffer.
 * The maps must be complete before the lookup callbacks are passed on at the end.
 */
#include "tests/support/infocmp_description.h"

#include <cstddef>
#include <map>
#include <string>

namespace testing_support {

console::tty::TerminalCapabilities infocmpCapabilities(std::string_view entry) {
  std::map<std::string, std::string> strings;
  std::map<std::string, int> numbers;
  std::map<std::string, bool> flags;
  std::string field;
  const auto take = [&] {
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos) return field.clear();
    const std::string item = field.substr(first);
    field.clear();
    // '=' is tested before '#', so a string value may itself contain '#'.
    if (const std::size_t eq = item.find('='); eq != std::string::npos) {
      std::string value;
      const std::string raw = item.substr(eq + 1);
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '^' && i + 1 < raw.size()) {
          // Keeps the low five bits: ^H is 0x48, which gives 0x08, a backspace.
          value += static_cast<char>(raw[++i] & 0x1f);
        } else if (raw[i] == '\\' && i + 1 < raw.size()) {
          const char c = raw[++i];
          if (c == 'E') {
            value += '\x1b';
          } else if (c == 'r') {
            value += '\r';
          } else if (c == 'n') {
            value += '\n';
          } else if (c >= '0' && c <= '7') {
            // Takes up to three octal digits: \033 gives 27. The skip below stops on the last
            // digit, and the loop's increment passes it.
            value += static_cast<char>(std::stoi(raw.substr(i, 3), nullptr, 8));
            i += 2;
          } else {
            value += c;
          }
        } else if (raw.compare(i, 2, "$<") == 0) {
          i = raw.find('>', i);  // padding, which only the library's output routine uses
        } else {
          // Parameter marks such as %p1%d stay undecoded in the stored value.
          value += raw[i];
        }
      }
      strings[item.substr(0, eq)] = value;
    } else if (const std::size_t hash = item.find('#'); hash != std::string::npos) {
      // Base 0 accepts both forms: colors#8 gives 8, colors#0x100 gives 256.
      numbers[item.substr(0, hash)] = std::stoi(item.substr(hash + 1), nullptr, 0);
    } else {
      flags[item] = true;
    }
  };
  for (const char c : entry) {
    if (c == ',') {
      take();
    } else {
      field += c;
    }
  }
  // Stores an item with no comma after it; a blank remainder is dropped.
  take();
  return console::tty::capabilitiesOf({[&](const char* name) {
                                         const auto it = strings.find(name);
                                         return it == strings.end() ? std::string() : it->second;
                                       },
                                       [&](const char* name) { return flags.count(name) > 0; },
                                       [&](const char* name) {
                                         const auto it = numbers.find(name);
                                         return it == numbers.end() ? -1 : it->second;
                                       }});
}

}  // namespace testing_support
