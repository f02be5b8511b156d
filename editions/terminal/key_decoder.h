#pragma once
// Turns the bytes a terminal sends for key presses into KeyPress values. No I/O: bytes with the
// time they were read go in, key-downs come out, so it is tested from a table, escape delay
// and all.
//
// Rules:
//  - Function keys F1-F12, arrows and the editing keys arrive as escape sequences (CSI, SS3 and
//    the older forms); their Shift, Ctrl and Alt variants (";2".. ";8" modifiers, or what terminfo
//    names F13-F63) fold to the plain key.
//  - A lone Esc is only known when the escape delay runs out with nothing after it: the delay runs
//    from the last feed that left bytes held, and expire(now) gives them once it has passed.
//  - Esc followed at once by a character is Alt with that key: an extended key with the PC's
//    Alt scan code (Alt+X = 45), never Esc. Esc followed at once by a whole key sequence
//    (ESC ESC [ 1 2 ~, ESC ESC O S) is Alt with that key, folded to the key like the other
//    modifiers; Esc followed at once by Ctrl+C or Ctrl+S is the break or the pause key.
//  - Ctrl+C is the break key; Ctrl+S (and Pause where reported) is the pause key.
//  - Delete (127) reads as Backspace (8), as on the PC; UTF-8 text is taken back to code page 437
//    where it has a byte there, and dropped otherwise.
//  - A sequence it does not know is dropped whole, so its bytes never reach the program as keys.
//  - It holds at most heldLimit bytes, whatever it is fed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_press.h"

namespace console::tty {

// How long a lone Esc is held to see whether the rest of a key's sequence follows, in
// microseconds. A terminal sends a key's sequence in one write, so its bytes come within far less.
inline constexpr std::int64_t escapeDelayMicroseconds = 30'000;

class KeyDecoder {
 public:
  // extraSequences: sequences the terminal's own description names (for instance its kf1..kf63
  // strings), tried before the built-in ones.
  explicit KeyDecoder(std::vector<std::pair<std::string, KeyPress>> extraSequences = {});

  // Takes bytes as they were read at `now` (monotonic microseconds); returns the key-downs they
  // complete, in order.
  std::vector<KeyPress> feed(std::string_view bytes, std::int64_t now);

  // True while bytes are held to see whether more of an escape sequence follows.
  bool waiting() const { return !held_.empty(); }
  std::size_t heldBytes() const { return held_.size(); }
  // The most it ever holds: the longest sequence it waits to complete (Esc, Esc, then a sequence
  // cut at its limit), or the longest of the terminal's own sequences.
  std::size_t heldLimit() const;

  // When the held bytes will stand for themselves; nothing while none are held.
  std::optional<std::int64_t> escapeDeadline() const;

  // Once the escape delay has run out at `now`, the held bytes stand for what they are on their
  // own (a lone Esc); before that, nothing.
  std::vector<KeyPress> expire(std::int64_t now);

 private:
  std::vector<std::pair<std::string, KeyPress>> extra_;
  std::string held_;
  std::int64_t heldSince_ = 0;  // when the held bytes last started or went on waiting
};

}  // namespace console::tty
