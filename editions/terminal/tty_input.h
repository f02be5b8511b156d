#pragma once
// The terminal's input side: waiting on the input descriptor with poll(), reading what it sent
// with read(), and holding an Esc until its escape delay has run out. The bytes go through the
// KeyDecoder with the time they were read; the delay's end is the decoder's escape deadline, so a
// wait never sleeps past it.
//
// Ctrl+Z (byte 26: raw mode turns off the terminal's own suspend character) asks for a suspension
// and never reaches the decoder; bytes read after it in the same read wait until the caller has
// handled the suspension and reads again.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clock/wall_clock.h"
#include "console/key_press.h"
#include "editions/terminal/key_decoder.h"

namespace console::tty {

class TtyInput {
 public:
  TtyInput(clocks::WallClock& clock, int fd);

  // The terminal description's own key sequences, tried before the built-in ones.
  void setKeySequences(std::vector<std::pair<std::string, KeyPress>> sequences);

  struct Woken {
    bool input = false;       // read() has something to do
    bool signalPipe = false;  // the signal pipe has a signal to drain
    bool failed = false;      // the input descriptor is gone (poll failed or found it invalid)
  };
  // Waits until there is input, the signal pipe is readable, held bytes reach their escape
  // deadline or the deadline (monotonic microseconds) passes; no deadline waits without limit.
  Woken wait(std::optional<std::int64_t> deadline, int signalPipeFd);

  struct Read {
    std::vector<KeyPress> keys;
    bool suspend = false;  // a Ctrl+Z came after the keys
    bool ended = false;    // end of input: the terminal went away
  };
  // Takes the bytes left over from the last read up to the next Ctrl+Z, or else reads once.
  Read read();
  bool hasUnread() const { return !unread_.empty(); }

  // The held bytes, once their escape delay has run out.
  std::vector<KeyPress> expire(std::int64_t now) { return decoder_.expire(now); }
  std::optional<std::int64_t> escapeDeadline() const { return decoder_.escapeDeadline(); }

 private:
  clocks::WallClock& clock_;
  int fd_;
  KeyDecoder decoder_;
  std::string unread_;  // read, not yet decoded: what followed a Ctrl+Z
};

}  // namespace console::tty
