// libFuzzer target for the key decoder. The input is what a terminal sent, byte for byte, so the
// seed corpus is real terminal sequences. How the bytes are split into reads, when the escape
// delay runs out between them and which terminal's own sequences are known are drawn from a
// small generator seeded by the input, so every input runs the same way every time.
//
// What must hold, whatever the bytes:
//  - no crash, no undefined behaviour, no leak (the fuzzer runs under ASan and UBSan);
//  - the decoder never holds more than its limit;
//  - without the delay running out in between, the keys do not depend on how the bytes were
//    split into reads (all at once, one at a time, in random chunks);
//  - once the delay has run out nothing is held, and there are never more keys than bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_press.h"
#include "editions/terminal/key_decoder.h"

namespace {

using console::KeyPress;
using console::tty::KeyDecoder;
using Extras = std::vector<std::pair<std::string, KeyPress>>;

KeyPress f(int n) {
  return KeyPress::extendedKey(console::scan::functionKey(n));
}

// Some terminals' own strings, as their descriptions give them.
const Extras terminalSets[] = {
    {},
    {{"\033OP", f(1)}, {"\033[1;2Q", f(2)}, {"\033[20;5~", f(9)}, {"\033[24;3~", f(12)}},
    {{"\033[11~", f(1)}, {"\033[23$", f(11)}, {"\033[11^", f(1)}, {"\033[25~", f(3)}},
    {{"\033[[A", f(1)}, {"\033[[E", f(5)}, {"\033Ow", f(9)}, {"\033[Ax", f(4)}},
};

void check(bool condition) {
  if (!condition) std::abort();
}

std::vector<KeyPress> decodeInChunks(const Extras& extras, std::string_view bytes,
                                     const std::vector<std::size_t>& cuts) {
  KeyDecoder decoder(extras);
  std::vector<KeyPress> keys;
  std::size_t at = 0;
  for (const std::size_t cut : cuts) {
    const std::vector<KeyPress> got = decoder.feed(bytes.substr(at, cut - at), 0);
    keys.insert(keys.end(), got.begin(), got.end());
    check(decoder.heldBytes() <= decoder.heldLimit());
    at = cut;
  }
  const std::vector<KeyPress> rest = decoder.expire(console::tty::escapeDelayMicroseconds);
  keys.insert(keys.end(), rest.begin(), rest.end());
  check(!decoder.waiting());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::seed_seq seed(bytes.begin(), bytes.end());
  std::mt19937 generator(seed);
  const Extras& extras = terminalSets[generator() % std::size(terminalSets)];

  std::vector<std::size_t> whole{size};
  std::vector<std::size_t> single;
  std::vector<std::size_t> random;
  for (std::size_t i = 1; i <= size; ++i) single.push_back(i);
  for (std::size_t i = 0; i < size;) {
    i = std::min(size, i + 1 + generator() % 16);
    random.push_back(i);
  }
  const std::vector<KeyPress> keys = decodeInChunks(extras, bytes, whole);
  check(keys.size() <= size);
  check(decodeInChunks(extras, bytes, single) == keys);
  check(decodeInChunks(extras, bytes, random) == keys);

  // Reads with time between them, sometimes longer than the escape delay.
  KeyDecoder decoder(extras);
  std::int64_t now = 0;
  std::size_t count = 0;
  for (std::size_t at = 0; at < size;) {
    const std::size_t cut = std::min(size, at + 1 + generator() % 16);
    count += decoder.feed(bytes.substr(at, cut - at), now).size();
    check(decoder.heldBytes() <= decoder.heldLimit());
    now += (generator() % 4 == 0) ? console::tty::escapeDelayMicroseconds : 1;
    count += decoder.expire(now).size();
    if (const auto deadline = decoder.escapeDeadline()) {
      check(*deadline > now - console::tty::escapeDelayMicroseconds);
    }
    at = cut;
  }
  count += decoder.expire(now + console::tty::escapeDelayMicroseconds).size();
  check(!decoder.waiting());
  check(count <= size);
  return 0;
}
