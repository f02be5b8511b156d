#pragma once
// The real terminal, described by the terminal database (terminfo, from ncursesw): alternate
// screen, hidden cursor, raw keys, the PC palette, code page 437 glyphs, the grid centred in a
// larger terminal and a one-line notice in a smaller one. The terminal is restored on every way
// out. This header includes no ncurses header.
//
// It holds the terminal's modes and writes the frames that FrameWriter makes; its two helpers read
// the keys (TtyInput) and record the signals (TerminalSignals).

#include <memory>
#include <stdexcept>

#include "clock/wall_clock.h"
#include "console/terminal.h"
#include "console/terminal/terminal_signals.h"

namespace console {

// No terminal to run on (standard input or output is not one, or it cannot be set up). The
// message is one sentence for the user.
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TtyTerminal final : public Terminal {
 public:
  explicit TtyTerminal(clocks::WallClock& clock);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  void present(Screen& screen) override;
  std::vector<KeyPress> waitForKeys(std::optional<std::int64_t> deadline) override;
  bool inputMayHaveArrived() override;

  // Gives the terminal back as it was found: main screen, cursor shown, modes undone. Safe to call
  // more than once.
  void restore();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace console
