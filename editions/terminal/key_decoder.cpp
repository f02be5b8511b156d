// Key decoding: the held bytes are read from the front, one decision at a time. Each decision
// either takes some bytes (giving a key or nothing) or asks to wait for more. After the escape
// delay (expire) nothing waits any more: what is held stands for itself.
//
// Sequence grammar: CSI is ESC [ + parameter bytes 0x30-0x3F + intermediates 0x20-0x2F + one
// final byte 0x40-0x7E; SS3 is ESC O + parameter bytes + one final byte. A byte outside that
// grammar cuts the sequence short: the part before it is dropped (or read as Alt+[ / Alt+O when
// nothing followed the bracket or the O) and the byte is read afresh. A sequence that reaches
// sequenceLimit bytes without its final byte is dropped there.

#include "editions/terminal/key_decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/cp437.h"
#include "console/utf8.h"
#include "runtime/idle_path.h"

namespace console::tty {
namespace {

using Extras = std::vector<std::pair<std::string, KeyPress>>;

// No key's sequence is this long: bytes that would make a longer one are dropped as soon as
// there are this many, so what is held stays small and a flood of parameter bytes costs no more
// than any other input.
constexpr std::size_t sequenceLimit = 40;

// One decision at the front of the held bytes.
struct Step {
  std::size_t used = 0;  // bytes taken; 0 = wait for more
  std::optional<KeyPress> key;
};

constexpr Step waitForMore{};

constexpr unsigned char byteAt(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

constexpr bool isParameter(unsigned char c) {
  return c >= 0x30 && c <= 0x3F;
}
constexpr bool isIntermediate(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}
constexpr bool isFinal(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}

KeyPress extended(std::uint8_t scanCode) {
  return KeyPress::extendedKey(scanCode);
}

// Alt with a character that has a scan code: what ESC [ and ESC O are when no sequence follows.
KeyPress altWith(char c) {
  return extended(*scan::altOf(c));
}

// A byte below 0x80 on its own.
Step plainByte(unsigned char c) {
  switch (c) {
    case 0:
      return {1, std::nullopt};  // NUL carries no character
    case 3:
      return {1, KeyPress{KeyPress::Kind::breakKey, 0}};
    case 19:
      return {1, KeyPress{KeyPress::Kind::pauseKey, 0}};
    case 127:
      return {1, KeyPress::ordinaryKey(backspaceCode)};
    default:
      return {1, KeyPress::ordinaryKey(c)};
  }
}

// A UTF-8 sequence, or a stray byte 0x80-0xFF.
Step utf8(std::string_view held, bool final) {
  const Utf8Sequence sequence = firstUtf8Sequence(held);
  if (sequence.status == Utf8Sequence::Status::incomplete) {
    return final ? Step{held.size(), std::nullopt} : waitForMore;
  }
  if (sequence.status == Utf8Sequence::Status::broken) return {sequence.length, std::nullopt};
  const auto byte = unicodeToCp437(sequence.codePoint);
  // A pasted glyph of a control byte (a "←" is 27, a "♥" is 3) must not act as Esc or a control
  // key: only printable bytes come from text.
  if (!byte || *byte < 32 || *byte == 127) return {sequence.length, std::nullopt};
  return {sequence.length, KeyPress::ordinaryKey(*byte)};
}

// The numbers of a parameter string ("1;5" -> 1, 5; an empty field is 0); nothing when it holds
// other characters (private markers, sub-parameters) or absurd values.
std::optional<std::vector<int>> numbers(std::string_view parameters) {
  std::vector<int> result;
  if (parameters.empty()) return result;
  result.push_back(0);
  for (const char c : parameters) {
    if (c == ';') {
      result.push_back(0);
    } else if (c >= '0' && c <= '9') {
      result.back() = result.back() * 10 + (c - '0');
      if (result.back() > 99999) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return result;
}

// Shift, Ctrl, Alt and their combinations: 1 + a bit mask, 1 meaning none.
constexpr bool isModifier(int m) {
  return m >= 1 && m <= 16;
}

// No parameters, the modifier alone (older form), or 1 ; modifier.
bool plainOrModified(const std::vector<int>& p) {
  return p.empty() || (p.size() == 1 && isModifier(p[0])) ||
         (p.size() == 2 && p[0] == 1 && isModifier(p[1]));
}

// The keys named by a letter in both CSI and SS3 form.
std::optional<std::uint8_t> letterKey(unsigned char final) {
  switch (final) {
    case 'A':
      return scan::up;
    case 'B':
      return scan::down;
    case 'C':
      return scan::right;
    case 'D':
      return scan::left;
    case 'H':
      return scan::home;
    case 'F':
      return scan::end;
    case 'P':
      return scan::f1;
    case 'Q':
      return scan::functionKey(2);
    case 'R':
      return scan::functionKey(3);
    case 'S':
      return scan::functionKey(4);
    default:
      return std::nullopt;
  }
}

// Arrows with a lower-case letter: shifted (CSI) or with Ctrl (SS3) on rxvt.
std::optional<std::uint8_t> lowerArrow(unsigned char final) {
  if (final >= 'a' && final <= 'd') return letterKey(static_cast<unsigned char>(final - 32));
  return std::nullopt;
}

// The number of an ESC [ n ~ key (also with rxvt's $ ^ @ endings).
std::optional<std::uint8_t> numberedKey(int n) {
  const auto f = scan::functionKey;
  switch (n) {
    case 1:
    case 7:
      return scan::home;
    case 2:
      return scan::insert;
    case 3:
      return scan::del;
    case 4:
    case 8:
      return scan::end;
    case 5:
      return scan::pageUp;
    case 6:
      return scan::pageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return f(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return f(n - 11);
    case 23:
      return scan::f11;
    case 24:
      return scan::f12;
    // rxvt's shifted F3-F10
    case 25:
    case 26:
      return f(n - 22);
    case 28:
    case 29:
      return f(n - 23);
    case 31:
    case 32:
    case 33:
    case 34:
      return f(n - 24);
    default:
      return std::nullopt;
  }
}

constexpr int pauseKeyCode = 57362;   // the Pause key in the CSI u key protocol
constexpr std::uint8_t backTab = 15;  // Shift+Tab

std::optional<KeyPress> csiKey(std::string_view parameters, std::string_view intermediates,
                               unsigned char final) {
  if (!intermediates.empty()) return std::nullopt;
  const auto p = numbers(parameters);
  if (!p) return std::nullopt;
  std::optional<std::uint8_t> scanCode;
  switch (final) {
    case '~':
    case '^':
    case '@':
    case '$':
      if (p->size() == 1 || (p->size() == 2 && isModifier((*p)[1])))
        scanCode = numberedKey((*p)[0]);
      break;
    case 'u':
      if ((p->size() == 1 || (p->size() == 2 && isModifier((*p)[1]))) && (*p)[0] == pauseKeyCode) {
        return KeyPress{KeyPress::Kind::pauseKey, 0};
      }
      break;
    case 'Z':
      if (p->empty()) scanCode = backTab;
      break;
    default:
      if (plainOrModified(*p)) scanCode = letterKey(final);
      if (p->empty() && !scanCode) scanCode = lowerArrow(final);
      break;
  }
  if (!scanCode) return std::nullopt;
  return extended(*scanCode);
}

// ESC [ ... (held starts with those two bytes).
Step csi(std::string_view held, bool final) {
  const std::size_t size = held.size();
  if (size == 2) return final ? Step{2, altWith('[')} : waitForMore;
  if (byteAt(held, 2) == '[') {  // the Linux console's F1-F5: ESC [ [ A..E
    if (size == 3) return final ? Step{3, std::nullopt} : waitForMore;
    const unsigned char c = byteAt(held, 3);
    if (c < 0x20 || c > 0x7E) return {3, std::nullopt};
    if (c >= 'A' && c <= 'E') return {4, extended(scan::functionKey(c - 'A' + 1))};
    return {4, std::nullopt};
  }
  std::size_t i = 2;
  while (i < size && i < sequenceLimit && isParameter(byteAt(held, i))) ++i;
  if (i == sequenceLimit) return {i, std::nullopt};
  const std::string_view parameters = held.substr(2, i - 2);
  // rxvt ends its shifted keys with '$', which the grammar would read as an intermediate.
  if (i < size && held[i] == '$' && !parameters.empty() &&
      std::all_of(parameters.begin(), parameters.end(),
                  [](char c) { return c >= '0' && c <= '9'; })) {
    return {i + 1, csiKey(parameters, {}, '$')};
  }
  const std::size_t intermediatesStart = i;
  while (i < size && i < sequenceLimit && isIntermediate(byteAt(held, i))) ++i;
  if (i == sequenceLimit) return {i, std::nullopt};
  if (i == size) return final ? Step{size, std::nullopt} : waitForMore;
  const unsigned char c = byteAt(held, i);
  if (!isFinal(c)) return i == 2 ? Step{2, altWith('[')} : Step{i, std::nullopt};
  return {i + 1, csiKey(parameters, held.substr(intermediatesStart, i - intermediatesStart), c)};
}

// The numeric keypad in application mode: the PC gives its characters (NumLock on).
std::optional<std::uint8_t> keypadCharacter(unsigned char final) {
  if (final >= 'p' && final <= 'y') return static_cast<std::uint8_t>('0' + (final - 'p'));
  switch (final) {
    case 'M':
      return enterCode;
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    case 'X':
      return '=';
    default:
      return std::nullopt;
  }
}

std::optional<KeyPress> ss3Key(std::string_view parameters, unsigned char final) {
  const auto p = numbers(parameters);
  if (!p) return std::nullopt;
  if (plainOrModified(*p)) {
    if (const auto scanCode = letterKey(final)) return extended(*scanCode);
  }
  if (!p->empty()) return std::nullopt;
  if (const auto scanCode = lowerArrow(final)) return extended(*scanCode);
  if (const auto character = keypadCharacter(final)) return KeyPress::ordinaryKey(*character);
  return std::nullopt;
}

// ESC O ... (held starts with those two bytes).
Step ss3(std::string_view held, bool final) {
  const std::size_t size = held.size();
  std::size_t i = 2;
  while (i < size && i < sequenceLimit && isParameter(byteAt(held, i))) ++i;
  if (i == sequenceLimit) return {i, std::nullopt};
  if (i == size) {
    if (!final) return waitForMore;
    return i == 2 ? Step{2, altWith('O')} : Step{size, std::nullopt};
  }
  const unsigned char c = byteAt(held, i);
  if (!isFinal(c)) return i == 2 ? Step{2, altWith('O')} : Step{i, std::nullopt};
  return {i + 1, ss3Key(held.substr(2, i - 2), c)};
}

Step decideFront(std::string_view held, const Extras& extras, bool final);

// ESC ESC ...: Alt with a key whose own sequence starts with Esc (ESC ESC [ 1 2 ~ is Alt+F2), or
// else a lone Esc, and the second one starts over.
Step escapeEscape(std::string_view held, const Extras& extras, bool final) {
  const Step lone{1, KeyPress::ordinaryKey(escapeCode)};
  if (held.size() == 2) return final ? lone : waitForMore;
  const unsigned char third = byteAt(held, 2);
  if (third != '[' && third != 'O') return lone;
  const Step inner = decideFront(held.substr(1), extras, final);
  if (inner.used == 0) return waitForMore;
  // Only a whole sequence counts; a bare ESC [ or ESC O (Alt+[, Alt+O) is read after the Esc.
  if (inner.used <= 2 || !inner.key) return lone;
  return {1 + inner.used, inner.key};
}

Step escape(std::string_view held, const Extras& extras, bool final) {
  if (held.size() == 1) return final ? Step{1, KeyPress::ordinaryKey(escapeCode)} : waitForMore;
  const unsigned char next = byteAt(held, 1);
  if (next == escapeCode) return escapeEscape(held, extras, final);
  if (next == '[') return csi(held, final);
  if (next == 'O') return ss3(held, final);
  // The break and the pause keys work with Alt held as without: the Esc is only the Alt.
  if (next == 3 || next == 19) return {2, plainByte(next).key};
  const auto scanCode = scan::altOf(static_cast<char>(next));
  if (!scanCode) return {2, std::nullopt};
  return {2, extended(*scanCode)};
}

// The terminal's own sequences: the longest one the held bytes start with, unless the held bytes
// could still grow into a longer one.
std::optional<Step> extraSequence(std::string_view held, const Extras& extras, bool final) {
  const Extras::value_type* best = nullptr;
  for (const auto& entry : extras) {
    const std::string_view sequence = entry.first;
    if (held.starts_with(sequence)) {
      if (!best || sequence.size() > best->first.size()) best = &entry;
    } else if (!final && sequence.starts_with(held)) {
      return waitForMore;
    }
  }
  if (!best) return std::nullopt;
  return Step{best->first.size(), best->second};
}

Step decideFront(std::string_view held, const Extras& extras, bool final) {
  if (const auto step = extraSequence(held, extras, final)) return *step;
  const unsigned char first = byteAt(held, 0);
  if (first == escapeCode) return escape(held, extras, final);
  if (first >= 0x80) return utf8(held, final);
  return plainByte(first);
}

std::vector<KeyPress> decodeHeld(std::string& held, const Extras& extras, bool final) {
  std::vector<KeyPress> keys;
  std::size_t position = 0;
  while (position < held.size()) {
    const Step step = decideFront(std::string_view(held).substr(position), extras, final);
    if (step.used == 0) break;
    position += step.used;
    if (step.key) keys.push_back(*step.key);
  }
  held.erase(0, position);
  return keys;
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<std::pair<std::string, KeyPress>> extraSequences)
    : extra_(std::move(extraSequences)) {
  std::erase_if(extra_, [](const auto& entry) { return entry.first.empty(); });
}

std::vector<KeyPress> KeyDecoder::feed(std::string_view bytes, std::int64_t now) {
  held_.append(bytes);
  std::vector<KeyPress> keys = decodeHeld(held_, extra_, false);
  // More bytes of a sequence give the rest of it a full delay again.
  if (!bytes.empty() && waiting()) heldSince_ = now;
  return keys;
}

std::size_t KeyDecoder::heldLimit() const {
  std::size_t longest = sequenceLimit;
  for (const auto& entry : extra_) longest = std::max(longest, entry.first.size());
  return 1 + longest;  // an Esc before it: Alt with that key
}

ORVELIND_IDLE_PATH std::optional<std::int64_t> KeyDecoder::escapeDeadline() const {
  if (!waiting()) return std::nullopt;
  return heldSince_ + escapeDelayMicroseconds;
}

ORVELIND_IDLE_PATH std::vector<KeyPress> KeyDecoder::expire(std::int64_t now) {
  if (!waiting() || now - heldSince_ < escapeDelayMicroseconds) return {};
  return decodeHeld(held_, extra_, true);
}

}  // namespace console::tty
