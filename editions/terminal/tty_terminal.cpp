// The real terminal: its modes, the frames, the wait for keys and signals. The 80x25 grid sits at
// row (rows - 25) / 2, column (columns - 80) / 2 of the terminal, counted from 0; a terminal of
// 22-24 rows shows it without its blank edge rows (25, then 1, then 2); a smaller one, or one
// whose left-off rows hold something, shows one line asking for more room instead, and the grid
// comes back whole once it fits (FrameWriter decides).
//
// Rules:
//  - The terminal's description comes from Terminfo (the only reader of the terminal database),
//    the bytes of a frame from the FrameWriter, the glyphs from the locale (localeGlyphs), the
//    keys from TtyInput (poll, read, KeyDecoder) and the signals as TerminalSignals records them.
//    This file puts them together, writes to standard output's terminal (through a descriptor
//    of its own that never blocks), and decides what each signal does: the suspension, the wait
//    for the foreground and the return, in one section below.
//  - Nothing is set before the terminal is known to be usable: both streams the same terminal,
//    the process's controlling terminal, and a description that can place the cursor.
//    Otherwise one line says why, and the terminal is left as it was.
//  - The size is the device's; where it reports none, LINES and COLUMNS, then the description,
//    with the grid taken to fit where the description is smaller.
//  - A frame takes the Screen's changes (its changed rows and spans and the scrolls it made, all
//    cleared at once) and hands them with the grid to the FrameWriter, which sends only what
//    differs, in one write. A frame with nothing changed makes no call.
//  - The terminal keeps the grid it shows, so a resize or a return from suspension redraws
//    everything without the program's help.
//  - Entering sets the line modes, the alternate screen and the hidden cursor; leaving undoes them
//    in reverse order, and the line modes are put back as they were found.
//  - Signals are recorded by TerminalSignals; the work happens here, on the program's thread,
//    when waitForKeys finds the signal pipe readable.

#include "editions/terminal/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/cell_diff.h"
#include "editions/terminal/frame_writer.h"
#include "editions/terminal/input_notice.h"
#include "editions/terminal/line_modes.h"
#include "editions/terminal/locale_glyphs.h"
#include "editions/terminal/quoted_text.h"
#include "editions/terminal/terminfo.h"
#include "editions/terminal/terminfo_keys.h"
#include "editions/terminal/tty_input.h"
#include "runtime/idle_path.h"

namespace console::tty {
namespace {

// Standard input and output must both be a terminal: the message names the one that is not,
// as the user's command line made it (a pipe or a file in place of the keys or of the screen);
// none when both are.
std::optional<TerminalUnavailable> missingTerminal() {
  const bool input = isatty(STDIN_FILENO) != 0;
  const bool output = isatty(STDOUT_FILENO) != 0;
  if (input && output) return std::nullopt;
  if (input) {
    return TerminalUnavailable(
        "orvelind needs a terminal as standard output: run it with no > file or pipe.");
  }
  if (output) {
    return TerminalUnavailable(
        "orvelind needs a terminal as standard input: run it with no pipe or < file.");
  }
  return TerminalUnavailable(
      "orvelind needs a terminal: run it in an interactive terminal window.");
}

// Standard output on another terminal than standard input (a redirection to another window's
// device): the modes are set on standard input's terminal alone, so the other one would still
// translate the line ends, and the keys would come from a screen that shows nothing.
bool twoTerminals() {
  struct stat input {};
  struct stat output {};
  if (fstat(STDIN_FILENO, &input) != 0 || fstat(STDOUT_FILENO, &output) != 0) return false;
  return input.st_rdev != output.st_rdev;
}

// A terminal that is not the process's controlling terminal (started by setsid, or handed
// another terminal's device): no job control reaches it, so its foreground job, a shell most
// likely, would read the same keys and draw on the same screen.
bool isControllingTerminal(int fd) {
  return tcgetsid(fd) != -1;
}

// A $TERM the terminal database does not know, or knows as no full-screen terminal; each says
// what to do in one line of an 80-column screen.
TerminalUnavailable undrivableTerminal(bool known) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    return TerminalUnavailable("orvelind: TERM is not set; set it to the terminal's type.");
  }
  const std::string named = "orvelind: TERM=" + quotedOnTerminal(term);
  return TerminalUnavailable(
      known ? named + " is no full-screen terminal; set it to the terminal's type."
            : named + " is not in the terminal database; set it right.");
}

// The terminal is gone by that signal: the process ends by it once the terminal is given back.
SurfaceGone endedBy(int signal) {
  return {128 + signal, signal};
}

// How long the way out after an ending signal waits for a stalled reader to take the bytes that
// give the terminal back.
constexpr std::int64_t giveBackMicroseconds = 500'000;

// CAN ends an escape sequence that a frame cut short left open, so the bytes after it are read
// as their own; elsewhere terminals ignore it.
constexpr char cancelSequence = '\x18';

// One side of the terminal: as the device reports it, or where it reports none (0, as after
// `stty rows 0 cols 0`), as the environment variable says, then as the description says. A
// described size smaller than the grid is no measure of this terminal (a window is seldom the
// size its type was written for), so the grid is taken to fit rather than ask for room the user
// may well have.
int sizeOrElse(int reported, const char* variable, int described, int grid) {
  if (reported > 0) return reported;
  if (const char* text = std::getenv(variable)) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && errno == 0 && value > 0 && value <= 0xFFFF) {
      return static_cast<int>(value);
    }
  }
  return std::max(described, grid);
}

}  // namespace

// All of the bytes, across interruptions and short writes. A reader that takes nothing is waited
// for until it does or an ending signal comes; then nothing more is sent, and the program goes
// on to its way out. A terminal that has gone away is noticed by the input side.
void TtyTerminal::sendToTerminal(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size() && !outputAbandoned_) {
    const ssize_t written = ::write(outputFd_, bytes.data() + sent, bytes.size() - sent);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!signals_.waitWritable(outputFd_)) {
        outputAbandoned_ = true;
        outputCut_ = sent > 0;
      }
    } else {
      return;
    }
  }
}

// The reader may have resumed meanwhile: what it takes within the bound is sent, after a CAN
// where the last frame was cut.
void TtyTerminal::sendGivingBack(const std::string& bytes) {
  const std::string all = outputCut_ ? cancelSequence + bytes : bytes;
  const std::int64_t deadline = clock_.monotonicMicroseconds() + giveBackMicroseconds;
  std::size_t sent = 0;
  while (sent < all.size()) {
    const ssize_t written = ::write(outputFd_, all.data() + sent, all.size() - sent);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    const std::int64_t left = deadline - clock_.monotonicMicroseconds();
    if (written >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || left <= 0) return;
    pollfd output{outputFd_, POLLOUT, 0};
    poll(&output, 1, static_cast<int>((left + 999) / 1000));
  }
}

// A descriptor of the terminal of the program's own, not shared with the shell, so making it
// non-blocking changes nothing for anyone else.
void TtyTerminal::openOwnOutput() {
  const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  std::array<char, 256> name{};
  int fd =
      ttyname_r(STDOUT_FILENO, name.data(), name.size()) == 0 ? ::open(name.data(), flags) : -1;
  if (fd < 0) fd = ::open("/proc/self/fd/1", flags);
  if (fd < 0) return;
  outputFd_ = fd;
  signals_.setOutputFd(fd);
}

// What the terminal database says of the terminal: how to draw on it, how to enter and leave
// the program's screen, the keys' strings and what a crash must send to give the terminal back.
void TtyTerminal::describe() {
  writer_.emplace(terminfo_.capabilities());
  writer_->setGlyphs(localeGlyphs());
  enterScreen_ = terminfo_.sequence({"smcup", "civis"});
  leaveScreen_ = terminfo_.sequence({"cnorm", "rmcup"});
  input_.setKeySequences(
      keySequences([this](const std::string& name) { return terminfo_.string(name); }));
  setCrashReset();
}

// What a crash sends: normal attributes, the whole screen as the scroll region (which the frames
// leave set), the cursor shown and the main screen. The region depends on the size.
void TtyTerminal::setCrashReset() {
  signals_.setResetBytes(terminfo_.sequence({"sgr0"}) + writer_->regionReset() +
                         terminfo_.sequence({"cnorm", "rmcup"}));
}

// Only in the terminal's foreground (see waitForForeground); the ending signals are recorded
// from here on, so the terminal is given back before the program ends.
void TtyTerminal::enter() {
  signals_.terminalTaken();
  modes_.setProgramModes();
  sendToTerminal(enterScreen_);
  entered_ = true;
  redrawPending_ = true;
}

// A terminal whose foreground is another job's is not touched: the shell that gave it away has
// put its own modes back, and a background job that set them would be stopped by SIGTTOU on its
// way out.
void TtyTerminal::leave() {
  if (inTerminalForeground(STDIN_FILENO)) {
    // After an ending signal the reader may be stalled: the bytes get a bounded time, and the
    // modes go back at once instead of after output that may never drain.
    if (signals_.endingArrived() != 0) {
      if (entered_) sendGivingBack(writer_->leave() + leaveScreen_);
      modes_.restoreFoundNow();
    } else {
      if (entered_) sendToTerminal(writer_->leave() + leaveScreen_);
      modes_.restoreFound();
    }
  }
  entered_ = false;
  signals_.terminalGivenBack();
}

void TtyTerminal::redrawAll() {
  sendToTerminal(writer_->redraw(shown_));
  redrawPending_ = false;
}

// The terminal's size as the kernel knows it now (see sizeOrElse where it reports none); the next
// frame starts from a cleared screen.
void TtyTerminal::adoptTerminalSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = {};
  writer_->setSize(sizeOrElse(size.ws_row, "LINES", terminfo_.number("lines"), screenRows),
                   sizeOrElse(size.ws_col, "COLUMNS", terminfo_.number("cols"), screenColumns));
  setCrashReset();
  redrawPending_ = true;
}

// What the terminal has sent, up to the end of the last read; a Ctrl+Z among it suspends the
// program between the keys before it and those after.
void TtyTerminal::readInput(std::vector<KeyPress>& keys) {
  do {
    TtyInput::Read got = input_.read();
    // End of input or an error: the terminal went away, as when it hangs up.
    if (got.ended) throw endedBy(SIGHUP);
    keys.insert(keys.end(), got.keys.begin(), got.keys.end());
    if (got.suspend) suspendByKey();
  } while (input_.hasUnread());
}

// Signals and suspension: every stop, continuation, resize and ending signal is answered in the
// functions below, and nowhere else is the program stopped. Between leave and enter the terminal
// is the user's: the program waits stopped for it, and an ending signal ends it at once.

void TtyTerminal::handleSignals() {
  bool redraw = false;
  bool reenter = false;
  for (;;) {
    const TerminalSignals::Drained drained = signals_.drain();
    if (drained.ending != 0) throw endedBy(drained.ending);
    if (drained.stopRequested && suspend()) {
      redraw = true;
      continue;  // the SIGCONT that resumed it is in the pipe now
    }
    // Stopped from outside, the shell may have put its own modes back and written on the
    // screen: every mode is set anew. A SIGCONT that followed no stop (or a stop that nothing
    // came between) finds the terminal in the program's modes and its foreground, and changes
    // nothing.
    const bool changedMeanwhile =
        entered_ && (!modes_.programModesInForce() || !inTerminalForeground(STDIN_FILENO));
    reenter = reenter || (drained.continued && changedMeanwhile);
    redraw = redraw || reenter || drained.resized;
    break;
  }
  // Leaving first: entering the alternate screen again on top of itself would keep the pen and
  // the hidden cursor as the state to return to at the end.
  if (reenter && entered_) leave();
  if (!entered_) {
    // Continued in the background (bg) with no shell left that could stop it until the terminal
    // is its own: it can never have the terminal again, as when it hangs up.
    if (!waitForForeground()) throw endedBy(SIGHUP);
    enter();
    redraw = true;  // at the size the terminal has now, which may have changed meanwhile
  }
  if (redraw) {
    adoptTerminalSize();
    redrawAll();
  }
}

// Stops the program the way the shell expects, with the terminal given back meanwhile and its
// whole process group stopped, as the terminal's own suspend character would: a wrapper that
// waits for the program (make, a script) stops too, so the shell prompts again. Once continued,
// handleSignals takes the terminal again and draws the whole grid.
//
// Where nothing could continue the stop (no job control: the program leads its session, or its
// group is orphaned), nothing happens at all: the terminal stays in the program's modes, so no
// key typed meanwhile meets the terminal's own line settings (a Ctrl+S there would stop the
// output for good), and nothing is drawn. False then.
bool TtyTerminal::suspend() {
  if (!signals_.suspendAllowed()) return false;
  leave();
  signals_.stopGroup(SIGTSTP);
  return true;
}

// A background job waits stopped until the shell gives it the terminal, as the terminal would
// stop it at its first setting (SIGTTOU, for the whole group); meanwhile the terminal is the
// user's, so an ending signal ends the program at once. False when it is not the foreground and
// cannot be stopped to wait.
bool TtyTerminal::waitForForeground() {
  while (!inTerminalForeground(STDIN_FILENO)) {
    if (!signals_.stopGroup(SIGTTOU)) return false;
  }
  return true;
}

// Ctrl+Z read among the keys: the same stop, then the terminal taken back at once.
void TtyTerminal::suspendByKey() {
  if (suspend()) handleSignals();
}

TtyTerminal::TtyTerminal(clocks::WallClock& clock)
    : clock_(clock), input_(clock, STDIN_FILENO), modes_(STDIN_FILENO) {
  if (std::optional<TerminalUnavailable> missing = missingTerminal()) throw *missing;
  if (twoTerminals()) {
    throw TerminalUnavailable(
        "orvelind: standard input and output are different terminals; run it on one.");
  }
  if (!isControllingTerminal(STDIN_FILENO)) {
    throw TerminalUnavailable(
        "orvelind: the terminal is not this program's controlling terminal; drop setsid.");
  }
  adoptMissingUtf8Locale();

  if (!signals_.open()) {
    restored_ = true;
    throw TerminalUnavailable("orvelind cannot set up its terminal: no pipe is available.");
  }
  signals_.install();
  // The modes found are those the shell gives its foreground job, not its own line editor's.
  if (!waitForForeground()) {
    restore();
    throw TerminalUnavailable("orvelind cannot set up its terminal: another job has it.");
  }
  if (modes_.capture()) signals_.setOriginalModes(modes_.found());
  openOwnOutput();
  inputNotice_.watch(STDIN_FILENO, signals_.fd());

  const bool known = terminfo_.load(STDOUT_FILENO);
  if (!known || terminfo_.string("cup").empty()) {
    restore();
    throw undrivableTerminal(known);
  }
  try {
    describe();
    signals_.installCrashHandlers();
    // The size is the terminal device's wherever it reports one: LINES and COLUMNS left in the
    // environment by another program or a shell would give a jumbled grid or a false notice.
    adoptTerminalSize();
    enter();
  } catch (...) {
    restore();
    throw;
  }
}

TtyTerminal::~TtyTerminal() {
  restore();
}

void TtyTerminal::restore() {
  if (restored_) return;
  restored_ = true;
  inputNotice_.unwatch();
  leave();
  terminfo_.release();
  signals_.uninstall();
  if (outputFd_ != STDOUT_FILENO) ::close(outputFd_);
  outputFd_ = STDOUT_FILENO;
}

ORVELIND_IDLE_PATH void TtyTerminal::present(Screen& screen) {
  if (restored_) return;
  // The scrolls the grid made since the last frame go to the writer with this frame only.
  const FrameChanges changes = screen.takeChanges();
  if (changes.rows.none() && !redrawPending_) return;
  if (redrawPending_) {
    // A full redraw takes every cell as it is.
    followChangedRows(shown_, screen.grid(), changes.rows);
    redrawAll();
    return;
  }
  // Too small: nothing is sent; the grid is drawn from the copy once there is room.
  const std::string bytes =
      writer_->update(shown_, screen.grid(), changes.rows, changes.scrolls, &changes.spans);
  if (!bytes.empty()) sendToTerminal(bytes);
}

ORVELIND_IDLE_PATH std::vector<KeyPress> TtyTerminal::waitForKeys(
    std::optional<std::int64_t> deadline) {
  std::vector<KeyPress> keys;
  if (restored_) return keys;
  // Cleared before the look: whatever arrives from here on is noticed again.
  inputNotice_.clear();
  bool polled = false;
  for (;;) {
    const std::int64_t now = clock_.monotonicMicroseconds();
    const std::vector<KeyPress> held = input_.expire(now);
    keys.insert(keys.end(), held.begin(), held.end());
    if (!keys.empty()) return keys;
    if (deadline && now >= *deadline && polled) return keys;

    const TtyInput::Woken woken = input_.wait(deadline, signals_.fd());
    polled = true;
    if (woken.signalPipe) handleSignals();
    // The terminal went away, as when it hangs up.
    if (woken.failed) throw endedBy(SIGHUP);
    if (woken.input) readInput(keys);
    // A signal ends a wait too: after a suspension or a resize the program looks at its clock.
    if (woken.signalPipe) return keys;
  }
}

bool TtyTerminal::inputMayHaveArrived() {
  if (restored_) return false;
  if (inputNotice_.mayHaveArrived() || input_.hasUnread()) return true;
  const std::optional<std::int64_t> escape = input_.escapeDeadline();
  return escape && *escape <= clock_.monotonicMicroseconds();
}

}  // namespace console::tty
