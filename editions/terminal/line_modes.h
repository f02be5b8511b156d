#pragma once
// The terminal's line modes (termios): those it was found in, and the program's own made from
// them. While the program runs, keys arrive raw (Ctrl+C, Ctrl+Z and Ctrl+S as bytes), nothing is
// echoed and nothing read or written is translated; every other setting stays as it was found.
// Leaving puts the modes found back exactly. A descriptor without line modes (no terminal) is
// never set.

#include <termios.h>

#include <optional>

namespace console::tty {

class LineModes {
 public:
  explicit LineModes(int fd) : fd_(fd) {}

  // Reads the modes the terminal is in now; false when it has none.
  bool capture();
  // Those read by capture; only after it succeeded.
  const termios& found() const { return *found_; }

  // Each waits for the output written so far to be sent first.
  void setProgramModes();
  void restoreFound() const;
  // At once, without waiting for output a stalled reader may never take.
  void restoreFoundNow() const;

  // Whether the terminal is still in the modes the last setProgramModes left it in, as the
  // terminal reported them then (it may keep a setting other than asked).
  bool programModesInForce() const;

 private:
  int fd_;
  std::optional<termios> found_;
  std::optional<termios> program_;
  std::optional<termios> applied_;
};

}  // namespace console::tty
