// The real terminal, driven by the console's own frame writer with the terminal database's
// description of it. The 80x25 grid sits at row (rows - 25) / 2, column (columns - 80) / 2 of the
// terminal, counted from 0; a terminal smaller than 80x25 shows one line asking for more room
// instead, and the grid comes back whole once it is large enough.
//
// Rules:
//  - Only the terminfo layer of ncursesw is used (setupterm on standard output, the capability
//    strings, tiparm); no curses screen, window or refresh. Keys are read from fd 0 by TtyInput
//    (poll, read, KeyDecoder).
//  - Every cell goes out as its code page 437 glyph in the locale's character set, or as an ASCII
//    stand-in where the set lacks the glyph; a content byte is never written raw, so it can never
//    become a control sequence.
//  - A frame hands only the rows the Screen marks as changed to the FrameWriter, which sends only
//    the cells that differ, in one write. A frame with nothing changed makes no call at all.
//  - The terminal keeps its own copy of the grid, so a resize or a return from suspension redraws
//    everything without the program's help.
//  - Entering sets the line modes, the alternate screen and the hidden cursor; leaving undoes them
//    in reverse order, and the original line modes are put back as they were found.
//  - Signals are recorded by TerminalSignals; the work happens here, on the program's thread,
//    when waitForKeys finds the signal pipe readable.

#include "console/terminal/tty_terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <bitset>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/terminal/frame_writer.h"
#include "console/terminal/input_notice.h"
#include "console/terminal/line_modes.h"
#include "console/terminal/locale_glyphs.h"
#include "console/terminal/palette.h"
#include "console/terminal/terminfo.h"
#include "console/terminal/terminfo_keys.h"
#include "console/terminal/tty_input.h"

namespace console {
namespace {

constexpr const char* needTerminal =
    "orvelind needs a terminal: run it in an interactive terminal window.";

// All of the bytes, across interruptions and short writes. A terminal that has gone away is
// noticed by the input side.
void sendToTerminal(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data() + sent, bytes.size() - sent);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

}  // namespace

struct TtyTerminal::State {
  explicit State(clocks::WallClock& c) : clock(c), input(c, STDIN_FILENO), modes(STDIN_FILENO) {}

  clocks::WallClock& clock;
  bool restored = false;
  TerminalSignals signals;
  TtyInput input;
  InputNotice inputNotice;

  Terminfo terminfo;
  LineModes modes;
  std::optional<FrameWriter> writer;
  std::string enterScreen;  // smcup civis
  std::string leaveScreen;  // cnorm rmcup
  bool entered = false;  // the terminal is in the program's modes

  // The grid as the terminal shows it (or will, once it is large enough); whether the terminal
  // must be drawn anew from the first.
  Grid shown{};
  bool redrawPending = true;

  // Start-up.
  void describe();
  void setUpKeys();
  void captureReset();

  // The program's modes on, and off again.
  void enter();
  void leave();

  // Drawing.
  void redrawAll();
  void adoptTerminalSize();

  // What the signals and the input asked for.
  void handleSignals();
  void suspend();
  void readInput(std::vector<KeyPress>& keys);
};

void TtyTerminal::State::describe() {
  writer.emplace(terminfo.capabilities());
  enterScreen = terminfo.sequence({"smcup", "civis"});
  leaveScreen = terminfo.sequence({"cnorm", "rmcup"});
}

void TtyTerminal::State::setUpKeys() {
  input.setKeySequences(
      keySequences([this](const std::string& name) { return terminfo.string(name); }));
}

void TtyTerminal::State::captureReset() {
  signals.setResetBytes(terminfo.sequence({"sgr0", "cnorm", "rmcup"}));
}

void TtyTerminal::State::enter() {
  modes.setProgramModes();
  sendToTerminal(enterScreen);
  entered = true;
  redrawPending = true;
}

void TtyTerminal::State::leave() {
  if (entered) sendToTerminal(writer->leave() + leaveScreen);
  entered = false;
  modes.restoreFound();
}

void TtyTerminal::State::redrawAll() {
  sendToTerminal(writer->redraw(shown));
  redrawPending = false;
}

// The terminal's size as the kernel knows it now; the next frame starts from a cleared screen.
void TtyTerminal::State::adoptTerminalSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    writer->setSize(size.ws_row, size.ws_col);
  } else {
    const int rowCount = terminfo.number("lines");
    const int columnCount = terminfo.number("cols");
    writer->setSize(rowCount > 0 ? rowCount : screenRows,
                    columnCount > 0 ? columnCount : screenColumns);
  }
  redrawPending = true;
}

void TtyTerminal::State::handleSignals() {
  bool redraw = false;
  bool reenter = false;
  for (;;) {
    const TerminalSignals::Drained drained = signals.drain();
    if (drained.ending != 0) throw TerminalSignalled{drained.ending};
    if (drained.stopRequested) {
      suspend();
      redraw = true;
      continue;  // the SIGCONT that resumed it is in the pipe now
    }
    // Stopped from outside, the shell may have put its own modes back and written on the
    // screen: every mode is set anew.
    reenter = reenter || drained.continued;
    redraw = redraw || drained.continued || drained.resized;
    break;
  }
  if (reenter && entered) {
    // Leaving first: entering the alternate screen again on top of itself would keep the pen and
    // the hidden cursor as the state to return to at the end.
    sendToTerminal(writer->leave() + leaveScreen);
    entered = false;
  }
  if (!entered) enter();
  if (redraw) {
    adoptTerminalSize();
    redrawAll();
  }
}

// Stops the program the way the shell expects, with the terminal given back meanwhile; once
// continued, handleSignals takes the terminal again and draws the whole grid.
void TtyTerminal::State::suspend() {
  if (!signals.suspendAllowed()) return;
  leave();
  signals.stopProcess();
}

// What the terminal has sent, up to the end of the last read; a Ctrl+Z among it suspends the
// program between the keys before it and those after.
void TtyTerminal::State::readInput(std::vector<KeyPress>& keys) {
  do {
    TtyInput::Read got = input.read();
    // End of input or an error: the terminal went away, as when it hangs up.
    if (got.ended) throw TerminalSignalled{SIGHUP};
    keys.insert(keys.end(), got.keys.begin(), got.keys.end());
    if (got.suspend) {
      suspend();
      handleSignals();  // takes the terminal back
    }
  } while (input.hasUnread());
}

TtyTerminal::TtyTerminal(clocks::WallClock& clock) : state_(std::make_unique<State>(clock)) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) throw TerminalUnavailable(needTerminal);
  State& s = *state_;
  adoptMissingUtf8Locale();

  if (s.modes.capture()) s.signals.setOriginalModes(s.modes.found());
  if (!s.signals.open()) {
    s.restored = true;
    throw TerminalUnavailable("orvelind cannot set up its terminal: no pipe is available.");
  }
  s.signals.install();
  s.inputNotice.watch(STDIN_FILENO, s.signals.fd());

  if (!s.terminfo.load(STDOUT_FILENO) || s.terminfo.string("cup").empty()) {
    const char* term = std::getenv("TERM");
    restore();
    throw TerminalUnavailable(
        term == nullptr || *term == '\0'
            ? std::string("orvelind cannot drive this terminal: $TERM is not set.")
            : "orvelind cannot drive this terminal: $TERM is \"" + std::string(term) +
                  "\", which the terminal database does not know as a full-screen terminal.");
  }
  try {
    s.describe();
    s.writer->setGlyphs(localeGlyphs());
    s.setUpKeys();
    s.captureReset();
    s.signals.installCrashHandlers();
    // The size is the terminal device's: LINES and COLUMNS left in the environment by another
    // program or a shell would give a jumbled grid or a false notice.
    s.adoptTerminalSize();
    s.enter();
  } catch (...) {
    restore();
    throw;
  }
}

TtyTerminal::~TtyTerminal() {
  restore();
}

void TtyTerminal::restore() {
  if (!state_ || state_->restored) return;
  State& s = *state_;
  s.restored = true;
  s.inputNotice.unwatch();
  s.leave();
  s.terminfo.release();
  s.signals.uninstall();
}

void TtyTerminal::present(Screen& screen) {
  if (state_->restored) return;
  State& s = *state_;
  const std::bitset<screenRows> changed = screen.changedRows();
  if (changed.none() && !s.redrawPending) return;
  screen.clearChangedRows();
  if (s.redrawPending) {
    // A full redraw takes every cell as it is.
    for (int row = 0; row < screenRows; ++row) {
      if (changed[row]) s.shown[row] = screen.grid()[row];
    }
    s.redrawAll();
    return;
  }
  // Too small: nothing is sent; the grid is drawn from the copy once there is room.
  const std::string bytes = s.writer->update(s.shown, screen.grid(), changed);
  if (!bytes.empty()) sendToTerminal(bytes);
}

std::vector<KeyPress> TtyTerminal::waitForKeys(std::optional<std::int64_t> deadline) {
  std::vector<KeyPress> keys;
  if (state_->restored) return keys;
  State& s = *state_;
  // Cleared before the look: whatever arrives from here on is noticed again.
  s.inputNotice.clear();
  bool polled = false;
  for (;;) {
    const std::int64_t now = s.clock.monotonicMicroseconds();
    const std::vector<KeyPress> held = s.input.expire(now);
    keys.insert(keys.end(), held.begin(), held.end());
    if (!keys.empty()) return keys;
    if (deadline && now >= *deadline && polled) return keys;

    const TtyInput::Woken woken = s.input.wait(deadline, s.signals.fd());
    polled = true;
    if (woken.signalPipe) s.handleSignals();
    // The terminal went away, as when it hangs up.
    if (woken.failed) throw TerminalSignalled{SIGHUP};
    if (woken.input) s.readInput(keys);
    // A signal ends a wait too: after a suspension or a resize the program looks at its clock.
    if (woken.signalPipe) return keys;
  }
}

bool TtyTerminal::inputMayHaveArrived() {
  if (state_->restored) return false;
  const State& s = *state_;
  if (s.inputNotice.mayHaveArrived() || s.input.hasUnread()) return true;
  const std::optional<std::int64_t> escape = s.input.escapeDeadline();
  return escape && *escape <= s.clock.monotonicMicroseconds();
}

}  // namespace console
