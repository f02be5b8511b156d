// The second byte alone decides whether a sequence is overlong, a surrogate or too high, so its
// range is narrowed for the lead bytes where that can happen; every later byte is any
// continuation byte.

#include "console/utf8.h"

namespace console {

Utf8Sequence firstUtf8Sequence(std::string_view bytes) {
  using Status = Utf8Sequence::Status;
  if (bytes.empty()) return {Status::incomplete, 0, 0};
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Status::complete, 1, lead};
  std::size_t length = 0;
  char32_t codePoint = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return {Status::broken, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Status::incomplete, bytes.size(), 0};
    const auto c = static_cast<unsigned char>(bytes[i]);
    const unsigned char low = i == 1 ? secondLow : 0x80;
    const unsigned char high = i == 1 ? secondHigh : 0xBF;
    if (c < low || c > high) return {Status::broken, i, 0};
    codePoint = (codePoint << 6) | (c & 0x3Fu);
  }
  return {Status::complete, length, codePoint};
}

}  // namespace console
