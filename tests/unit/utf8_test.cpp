// The first UTF-8 sequence of some bytes: what it spells, how many bytes it takes, and the
// forms that never count (overlong, surrogates, past U+10FFFF), from a table.

#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

using Status = Utf8Sequence::Status;

Utf8Sequence complete(std::size_t length, char32_t codePoint) {
  return {Status::complete, length, codePoint};
}
Utf8Sequence broken(std::size_t length) {
  return {Status::broken, length, 0};
}
Utf8Sequence incomplete(std::size_t length) {
  return {Status::incomplete, length, 0};
}

TEST(Utf8, FirstSequence) {
  const struct {
    const char* name;
    std::string bytes;
    Utf8Sequence expected;
  } cases[] = {
      {"Ascii", "ab", complete(1, U'a')},
      {"Nul", std::string("\0x", 2), complete(1, 0)},
      {"TwoBytes", "\xc3\xa9x", complete(2, U'\u00E9')},
      {"LowestTwoBytes", "\xc2\x80", complete(2, 0x80)},
      {"ThreeBytes", "\xe2\x86\x90", complete(3, U'\u2190')},
      {"LowestThreeBytes", "\xe0\xa0\x80", complete(3, 0x800)},
      {"LastBeforeSurrogates", "\xed\x9f\xbf", complete(3, 0xD7FF)},
      {"FirstAfterSurrogates", "\xee\x80\x80", complete(3, 0xE000)},
      {"FourBytes", "\xf0\x9f\x98\x80", complete(4, 0x1F600)},
      {"LowestFourBytes", "\xf0\x90\x80\x80", complete(4, 0x10000)},
      {"HighestCodePoint", "\xf4\x8f\xbf\xbf", complete(4, 0x10FFFF)},

      // Overlong forms: a shorter sequence spells the same code point.
      {"OverlongTwoBytesC0", "\xc0\xaf", broken(1)},
      {"OverlongTwoBytesC1", "\xc1\xbf", broken(1)},
      {"OverlongThreeBytes", "\xe0\x9f\xbf", broken(1)},
      {"OverlongFourBytes", "\xf0\x8f\xbf\xbf", broken(1)},
      // Surrogates and what lies past U+10FFFF.
      {"Surrogate", "\xed\xa0\x80", broken(1)},
      {"LastSurrogate", "\xed\xbf\xbf", broken(1)},
      {"PastHighest", "\xf4\x90\x80\x80", broken(1)},
      {"LeadF5", "\xf5\x80\x80\x80", broken(1)},
      {"LeadFF", "\xff", broken(1)},
      // A stray continuation byte, and a lead cut short by a byte that is no continuation: the
      // breaking byte is left for the reader.
      {"StrayContinuation", "\x80!", broken(1)},
      {"CutAfterLead", "\xc3!", broken(1)},
      {"CutAfterTwo", "\xe2\x86!", broken(2)},
      {"CutAfterThree", "\xf0\x9f\x98!", broken(3)},
      {"CutByNewLead", "\xe2\xc3\xa9", broken(1)},

      // Right so far, but short.
      {"Nothing", "", incomplete(0)},
      {"LeadAlone", "\xc3", incomplete(1)},
      {"ThreeOfFour", "\xf0\x9f\x98", incomplete(3)},
  };
  for (const auto& c : cases) {
    const Utf8Sequence got = firstUtf8Sequence(c.bytes);
    EXPECT_EQ(got.status, c.expected.status) << c.name;
    EXPECT_EQ(got.length, c.expected.length) << c.name;
    EXPECT_EQ(got.codePoint, c.expected.codePoint) << c.name;
  }
}

}  // namespace
}  // namespace console
