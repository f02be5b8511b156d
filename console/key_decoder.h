#pragma once
// Turns the bytes a terminal sends for key presses into KeyPress values. No I/O: bytes and the
// end of the escape delay go in, key-downs come out, so it is tested from a table.
//
// Rules:
//  - Function keys F1-F12, arrows and the editing keys arrive as escape sequences (CSI, SS3 and
//    the older forms); their Shift, Ctrl and Alt variants (";2".. ";8" modifiers, or what terminfo
//    names F13-F63) fold to the plain key.
//  - A lone Esc is only known when the escape delay runs out with nothing after it (timeOut).
//  - Esc followed at once by a character is Alt with that key: an extended key with the PC's
//    Alt scan code (Alt+X = 45), never Esc.
//  - Ctrl+C is the break key; Ctrl+S (and Pause where reported) is the pause key.
//  - Delete (127) reads as Backspace (8), as on the PC; UTF-8 text is taken back to code page 437
//    where it has a byte there, and dropped otherwise.
//  - A sequence it does not know is dropped whole, so its bytes never reach the program as keys.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_press.h"

namespace console {

class KeyDecoder {
 public:
  // extraSequences: sequences the terminal's own description names (for instance its kf1..kf63
  // strings), tried before the built-in ones.
  explicit KeyDecoder(std::vector<std::pair<std::string, KeyPress>> extraSequences = {});

  // Takes bytes as they were read; returns the key-downs they complete, in order.
  std::vector<KeyPress> feed(std::string_view bytes);

  // True while bytes are held to see whether more of an escape sequence follows.
  bool waiting() const { return !held_.empty(); }

  // The escape delay ran out: the held bytes stand for what they are on their own (a lone Esc).
  std::vector<KeyPress> timeOut();

 private:
  std::vector<std::pair<std::string, KeyPress>> extra_;
  std::string held_;
};

}  // namespace console
