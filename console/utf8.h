#pragma once
// UTF-8, read one code point at a time from the front of some bytes: what a terminal sends for a
// typed character and what a browser names a key by.
//
// Rules:
//  - Only the shortest form of a code point counts: overlong forms (C0, C1, E0 80-9F, F0 80-8F)
//    are broken, as are the surrogates (ED A0-BF) and code points past U+10FFFF (F4 90-, F5-FF).
//  - A byte that breaks a sequence is not part of it: the bytes before it are the broken
//    sequence, so a reader that resumes there reads the breaking byte afresh. A lead byte that
//    starts nothing (a stray continuation byte, C0, C1, F5-FF) is broken by itself.
//  - Bytes that are right so far but stop short are incomplete: more may yet come.

#include <cstddef>
#include <string_view>

namespace console {

struct Utf8Sequence {
  enum class Status { complete, incomplete, broken };
  Status status = Status::incomplete;
  // complete: the sequence's length; broken: the bytes it spoiled (at least 1); incomplete: all
  // the bytes there are.
  std::size_t length = 0;
  char32_t codePoint = 0;  // complete only
  bool operator==(const Utf8Sequence&) const = default;
};

Utf8Sequence firstUtf8Sequence(std::string_view bytes);

}  // namespace console
