#pragma once
// The real terminal, on standard input and output as the terminal database describes it:
// alternate screen, hidden cursor, raw keys, the PC palette, code page 437 glyphs, the grid
// centred in a larger terminal, without its blank edge rows in one of 22-24 rows, and a one-line
// notice in a smaller one. The terminal is restored on every way out.
//
// It holds the terminal's modes, writes the frames that its FrameWriter makes and waits for keys
// and signals; its parts read the description (Terminfo), the keys (TtyInput) and record the
// signals (TerminalSignals). No terminal library header is seen from here.

#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "clock/wall_clock.h"
#include "console/surface.h"
#include "editions/terminal/frame_writer.h"
#include "editions/terminal/input_notice.h"
#include "editions/terminal/line_modes.h"
#include "editions/terminal/terminal_signals.h"
#include "editions/terminal/terminfo.h"
#include "editions/terminal/tty_input.h"

namespace console::tty {

// No terminal to run on (standard input or output is not one, the one on standard input is not
// the program's controlling terminal, its description cannot drive it, or it cannot be set up).
// The message is one line for the user, saying what to do.
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TtyTerminal final : public Surface {
 public:
  explicit TtyTerminal(clocks::WallClock& clock);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  void present(Screen& screen) override;
  std::vector<KeyPress> waitForKeys(std::optional<std::int64_t> deadline) override;
  bool inputMayHaveArrived() override;

  // Gives the terminal back as it was found: main screen, cursor shown, modes undone.
  void restore() override;

 private:
  void describe();
  // All of the bytes, as the terminal's reader takes them; nothing more once an ending signal has
  // come while the reader took nothing.
  void sendToTerminal(const std::string& bytes);
  // The way out after an ending signal: what the reader takes within a bounded time.
  void sendGivingBack(const std::string& bytes);
  void openOwnOutput();
  void setCrashReset();
  // The program's modes on, and off again.
  void enter();
  void leave();
  void redrawAll();
  void adoptTerminalSize();
  void readInput(std::vector<KeyPress>& keys);
  // Signals and suspension.
  void handleSignals();
  bool suspend();
  void suspendByKey();
  bool waitForForeground();

  clocks::WallClock& clock_;
  bool restored_ = false;
  TerminalSignals signals_;
  TtyInput input_;
  InputNotice inputNotice_;
  Terminfo terminfo_;
  LineModes modes_;
  std::optional<FrameWriter> writer_;  // once the description is read
  std::string enterScreen_;            // smcup civis
  std::string leaveScreen_;            // cnorm rmcup
  bool entered_ = false;               // the terminal is in the program's modes
  // Output goes through a descriptor of the terminal of the program's own, which never blocks, so
  // a write to a stalled reader can wait for it and for the signals together. Standard output
  // where none could be opened.
  int outputFd_ = STDOUT_FILENO;
  bool outputAbandoned_ = false;  // an ending signal came while the reader took nothing
  bool outputCut_ = false;        // and the bytes then sent stopped within a frame
  // The grid as the terminal shows it (or will, once it is large enough); whether the terminal
  // must be drawn anew from the first.
  Grid shown_{};
  bool redrawPending_ = true;
};

}  // namespace console::tty
