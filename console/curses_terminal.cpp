// The real terminal through ncursesw. The 80x25 grid sits at row (LINES - 25) / 2, column
// (COLS - 80) / 2 of the terminal, counted from 0; a terminal smaller than 80x25 shows one line
// asking for more room instead, and the grid comes back whole once it is large enough.
//
// Rules:
//  - ncurses only draws. Keys are read from fd 0 by poll() and read() and decoded by KeyDecoder,
//    so ncurses never reads input (no keypad, typeahead off).
//  - Every cell goes out as its code page 437 glyph through the wide API; a content byte is never
//    written raw, so it can never become a control sequence.
//  - A frame copies only the rows the Screen marks as changed; ncurses then sends only the cells
//    that differ. A frame with nothing changed makes no call at all.
//  - The terminal keeps its own copy of the grid, so a resize or a return from suspension redraws
//    everything without the program's help.
//  - Signal handlers only write the signal's number into a pipe; the work happens here, on the
//    program's thread, when waitForKeys looks at the pipe. Crash signals are the exception: they
//    write the reset bytes captured at start-up, put the terminal modes back and re-raise.

#include "console/curses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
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
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/palette.h"
#include "console/terminfo_keys.h"

#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

namespace console {
namespace {

// How long a lone Esc is held to see whether the rest of a key's sequence follows.
constexpr std::int64_t escapeDelayMicroseconds = 30'000;

constexpr const char* needTerminal =
    "orvelind needs a terminal: run it in an interactive terminal window.";

// What the signal handlers may touch. A handler cannot reach an object, so these few values live
// here; there is one terminal per process. They are set before the handlers are installed.
struct SignalShared {
  volatile std::sig_atomic_t pipeWrite = -1;
  std::array<char, 512> reset{};  // sgr0, cnorm and rmcup as the terminal description gives them
  std::size_t resetLength = 0;
  termios original{};
  volatile std::sig_atomic_t haveOriginal = 0;
};
SignalShared signalShared;

// Signals that end the program: recorded, then thrown out of waitForKeys as TerminalSignalled.
constexpr std::array<int, 4> endingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array<int, 5> crashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void recordSignal(int signo) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signo);
  if (signalShared.pipeWrite >= 0) {
    if (write(signalShared.pipeWrite, &byte, 1) < 0) {
      // A full pipe already holds a wake-up; nothing else can be done here.
    }
  }
  errno = savedErrno;
}

// Async-signal-safe: write(), tcsetattr(), signal() and raise() only.
void resetOnCrash(int signo) {
  if (signalShared.resetLength > 0) {
    if (write(STDOUT_FILENO, signalShared.reset.data(), signalShared.resetLength) < 0) {
      // The terminal is gone; the modes below are still worth putting back.
    }
  }
  if (signalShared.haveOriginal) tcsetattr(STDIN_FILENO, TCSANOW, &signalShared.original);
  std::signal(signo, SIG_DFL);
  std::raise(signo);
}

// A terminfo string, or empty when the terminal has none.
std::string capabilityString(const char* name) {
  std::string capName(name);
  const char* value = tigetstr(capName.data());
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// A terminfo string without its padding marks ($<5>), which only tputs understands.
std::string withoutPadding(std::string text) {
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    const std::size_t close = text.find('>', at);
    if (close == std::string::npos) break;
    text.erase(at, close - at + 1);
  }
  return text;
}

bool localeIsUtf8() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Microseconds to poll()'s milliseconds, rounded up so a wait never wakes early and spins.
int pollTimeout(std::optional<std::int64_t> microseconds) {
  if (!microseconds) return -1;
  const std::int64_t ms = (std::max<std::int64_t>(*microseconds, 0) + 999) / 1000;
  return static_cast<int>(std::min<std::int64_t>(ms, INT_MAX));
}

}  // namespace

struct CursesTerminal::State {
  explicit State(clocks::WallClock& c) : clock(c) {}

  clocks::WallClock& clock;
  SCREEN* screen = nullptr;
  bool restored = false;
  std::array<int, 2> pipeFds{-1, -1};  // the signal handlers' wake-up pipe: read, write

  struct SavedAction {
    int signo;
    struct sigaction action;
  };
  std::vector<SavedAction> savedActions;
  bool suspendAllowed = true;

  KeyDecoder decoder;
  std::int64_t heldSince = 0;  // when the decoder last started or went on holding bytes

  ColorDepth depth = ColorDepth::none;
  std::array<short, 128> pairOfPcColors{};  // by foreground * 8 + background; -1 = not made yet
  struct MadePair {
    TerminalColors colors;
    short number;
  };
  std::vector<MadePair> madePairs;
  std::array<wchar_t, 256> glyphs{};

  // The grid as last presented, and whether the terminal must be drawn anew from it.
  std::array<std::array<Cell, screenColumns>, screenRows> grid{};
  bool redrawPending = true;

  // Start-up and shut-down.
  void installSignalHandlers();
  void installCrashHandlers();
  void restoreSignalHandlers();
  void setAction(int signo, void (*handler)(int), int flags);
  void setUpColors();
  void setUpGlyphs(bool utf8);
  void setUpKeys();
  void captureReset();

  // Drawing.
  static bool fits() { return LINES >= screenRows && COLS >= screenColumns; }
  short pairFor(const Cell& cell);
  void drawRow(int row);
  void showNotice();
  void redrawAll();
  void adoptTerminalSize();

  // Input.
  void handleSignals();
  void suspend();
  bool readInput(std::vector<KeyPress>& keys);
  void take(std::string_view bytes, std::vector<KeyPress>& keys);
  void expireEscape(std::int64_t now, std::vector<KeyPress>& keys);
};

void CursesTerminal::State::setAction(int signo, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  struct sigaction old {};
  sigaction(signo, &action, &old);
  savedActions.push_back({signo, old});
}

// Before newterm, so ncurses finds handlers in place and installs none of its own.
void CursesTerminal::State::installSignalHandlers() {
  for (const int signo : endingSignals) {
    struct sigaction old {};
    sigaction(signo, nullptr, &old);
    // A signal the program was started with ignored (nohup, a background job) stays ignored.
    if (signo != SIGTERM && old.sa_handler == SIG_IGN) continue;
    setAction(signo, recordSignal, SA_RESTART);
  }
  struct sigaction oldStop {};
  sigaction(SIGTSTP, nullptr, &oldStop);
  // Without job control nobody could continue a stopped program.
  suspendAllowed = oldStop.sa_handler != SIG_IGN;
  if (suspendAllowed) setAction(SIGTSTP, recordSignal, SA_RESTART);
  setAction(SIGWINCH, recordSignal, SA_RESTART);
  setAction(SIGPIPE, SIG_IGN, 0);
}

void CursesTerminal::State::installCrashHandlers() {
  for (const int signo : crashSignals) setAction(signo, resetOnCrash, SA_RESETHAND);
}

void CursesTerminal::State::restoreSignalHandlers() {
  for (auto it = savedActions.rbegin(); it != savedActions.rend(); ++it) {
    sigaction(it->signo, &it->action, nullptr);
  }
  savedActions.clear();
}

void CursesTerminal::State::setUpColors() {
  pairOfPcColors.fill(-1);
  if (!has_colors() || start_color() == ERR) return;
  depth = colorDepthOf(COLORS);
}

void CursesTerminal::State::setUpGlyphs(bool utf8) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(byte));
    const auto wide = static_cast<wchar_t>(glyph);
    // A glyph the locale would not draw in exactly one cell would shift the rest of its row.
    if (utf8 && wcwidth(wide) == 1) {
      glyphs[byte] = wide;
    } else {
      glyphs[byte] = (byte >= 32 && byte <= 126) ? static_cast<wchar_t>(byte) : L'?';
    }
  }
}

void CursesTerminal::State::setUpKeys() {
  std::vector<std::pair<std::string, KeyPress>> sequences;
  for (const KeyCapability& capability : keyCapabilities()) {
    std::string sequence = capabilityString(capability.name.c_str());
    if (!sequence.empty()) sequences.emplace_back(std::move(sequence), capability.key);
  }
  decoder = KeyDecoder(std::move(sequences));
}

void CursesTerminal::State::captureReset() {
  const std::string reset = withoutPadding(capabilityString("sgr0") + capabilityString("cnorm") +
                                           capabilityString("rmcup"));
  const std::size_t length = std::min(reset.size(), signalShared.reset.size());
  std::copy_n(reset.begin(), length, signalShared.reset.begin());
  signalShared.resetLength = length;
}

short CursesTerminal::State::pairFor(const Cell& cell) {
  if (depth == ColorDepth::none) return 0;
  const std::size_t key = (cell.foreground & 15u) * 8u + (cell.background & 7u);
  if (pairOfPcColors[key] >= 0) return pairOfPcColors[key];
  const TerminalColors colors = terminalColorsOf(depth, cell.foreground, cell.background);
  short number = 0;  // out of pairs: the terminal's own colours
  const auto same = std::find_if(madePairs.begin(), madePairs.end(), [&](const MadePair& made) {
    return made.colors.foreground == colors.foreground &&
           made.colors.background == colors.background;
  });
  if (same != madePairs.end()) {
    number = same->number;
  } else if (static_cast<int>(madePairs.size()) + 1 < COLOR_PAIRS) {
    number = static_cast<short>(madePairs.size() + 1);
#if NCURSES_EXT_COLORS
    init_extended_pair(number, colors.foreground, colors.background);
#else
    init_pair(number, static_cast<short>(colors.foreground), static_cast<short>(colors.background));
#endif
    madePairs.push_back({colors, number});
  }
  pairOfPcColors[key] = number;
  return number;
}

void CursesTerminal::State::drawRow(int row) {
  std::array<cchar_t, screenColumns> line{};
  for (int column = 0; column < screenColumns; ++column) {
    const Cell& cell = grid[row][column];
    attr_t attributes = A_NORMAL;
    if (cell.blink) attributes |= A_BLINK;
    if (terminalColorsOf(depth, cell.foreground, cell.background).bold) attributes |= A_BOLD;
    const wchar_t text[2] = {glyphs[cell.byte], L'\0'};
    setcchar(&line[column], text, attributes, pairFor(cell), nullptr);
  }
  // Copies the row without moving the cursor or wrapping, so the terminal's last cell is safe.
  mvwadd_wchnstr(stdscr, (LINES - screenRows) / 2 + row, (COLS - screenColumns) / 2, line.data(),
                 screenColumns);
}

void CursesTerminal::State::showNotice() {
  const std::string size = std::to_string(COLS) + "x" + std::to_string(LINES);
  std::string notice = "Please enlarge the terminal to at least 80x25 (it is now " + size + ").";
  const auto width = static_cast<std::size_t>(std::max(COLS, 1));
  if (notice.size() > width) notice = "Please enlarge to 80x25 (now " + size + ").";
  if (notice.size() > width) notice.resize(width);
  mvwaddnstr(stdscr, 0, 0, notice.c_str(), static_cast<int>(notice.size()));
}

void CursesTerminal::State::redrawAll() {
  werase(stdscr);
  if (fits()) {
    for (int row = 0; row < screenRows; ++row) drawRow(row);
  } else {
    showNotice();
  }
  wrefresh(stdscr);
  redrawPending = false;
}

// The terminal's size as the kernel knows it now; the next frame starts from a cleared screen.
void CursesTerminal::State::adoptTerminalSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
}

void CursesTerminal::State::handleSignals() {
  bool resized = false;
  bool stop = false;
  int ending = 0;
  std::array<unsigned char, 64> bytes{};
  for (;;) {
    const ssize_t count = read(pipeFds[0], bytes.data(), bytes.size());
    if (count <= 0) break;
    for (ssize_t i = 0; i < count; ++i) {
      const int signo = bytes[i];
      if (signo == SIGWINCH) {
        resized = true;
      } else if (signo == SIGTSTP) {
        stop = true;
      } else if (ending == 0) {
        ending = signo;
      }
    }
  }
  if (ending != 0) throw TerminalSignalled{ending};
  if (stop) {
    suspend();
  } else if (resized) {
    adoptTerminalSize();
    redrawAll();
  }
}

// Stops the program the way the shell expects, with the terminal given back meanwhile; after
// SIGCONT it takes the terminal again and draws the whole grid.
void CursesTerminal::State::suspend() {
  if (!suspendAllowed) return;
  endwin();
  if (signalShared.haveOriginal) tcsetattr(STDIN_FILENO, TCSADRAIN, &signalShared.original);
  std::signal(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);
  // Continued.
  struct sigaction action {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
  adoptTerminalSize();
  redrawAll();  // the first refresh after endwin puts the program's modes back
}

void CursesTerminal::State::expireEscape(std::int64_t now, std::vector<KeyPress>& keys) {
  if (decoder.waiting() && now - heldSince >= escapeDelayMicroseconds) {
    const std::vector<KeyPress> held = decoder.timeOut();
    keys.insert(keys.end(), held.begin(), held.end());
  }
}

// Feeds read bytes to the decoder. Ctrl+Z (byte 26, raw mode sends no SIGTSTP) suspends the
// program and never reaches the decoder.
void CursesTerminal::State::take(std::string_view bytes, std::vector<KeyPress>& keys) {
  constexpr char ctrlZ = 26;
  while (!bytes.empty()) {
    const std::size_t at = bytes.find(ctrlZ);
    const std::string_view part = bytes.substr(0, at);
    if (!part.empty()) {
      const std::vector<KeyPress> decoded = decoder.feed(part);
      keys.insert(keys.end(), decoded.begin(), decoded.end());
      if (decoder.waiting()) heldSince = clock.monotonicMicroseconds();
    }
    if (at == std::string_view::npos) break;
    suspend();
    bytes.remove_prefix(at + 1);
  }
}

// One read of what the terminal has sent (poll said there is some). False when the terminal has
// gone away.
bool CursesTerminal::State::readInput(std::vector<KeyPress>& keys) {
  std::array<char, 4096> buffer{};
  ssize_t count = 0;
  do {
    count = read(STDIN_FILENO, buffer.data(), buffer.size());
  } while (count < 0 && errno == EINTR);
  if (count == 0) return false;
  if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
  take(std::string_view(buffer.data(), static_cast<std::size_t>(count)), keys);
  return true;
}

CursesTerminal::CursesTerminal(clocks::WallClock& clock) : state_(std::make_unique<State>(clock)) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) throw TerminalUnavailable(needTerminal);
  State& s = *state_;

  // Glyphs are written as wide characters, which needs a UTF-8 character type.
  if (!localeIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  const bool utf8 = localeIsUtf8();

  if (tcgetattr(STDIN_FILENO, &signalShared.original) == 0) signalShared.haveOriginal = 1;
  if (::pipe(s.pipeFds.data()) != 0) {
    s.restored = true;
    throw TerminalUnavailable("orvelind cannot set up its terminal: no pipe is available.");
  }
  for (const int fd : s.pipeFds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  signalShared.pipeWrite = s.pipeFds[1];
  s.installSignalHandlers();

  s.screen = newterm(nullptr, stdout, stdin);
  if (s.screen == nullptr || capabilityString("cup").empty()) {
    const char* term = std::getenv("TERM");
    restore();
    throw TerminalUnavailable(
        term == nullptr || *term == '\0'
            ? std::string("orvelind cannot drive this terminal: $TERM is not set.")
            : "orvelind cannot drive this terminal: $TERM is \"" + std::string(term) +
                  "\", which the terminal database does not know as a full-screen terminal.");
  }
  try {
    raw();
    noecho();
    nonl();
    curs_set(0);
    typeahead(-1);
    leaveok(stdscr, TRUE);
    s.setUpColors();
    s.setUpGlyphs(utf8);
    s.setUpKeys();
    s.captureReset();
    s.installCrashHandlers();
  } catch (...) {
    restore();
    throw;
  }
}

CursesTerminal::~CursesTerminal() {
  restore();
}

void CursesTerminal::restore() {
  if (!state_ || state_->restored) return;
  State& s = *state_;
  s.restored = true;
  if (s.screen != nullptr) {
    endwin();
    delscreen(s.screen);
    s.screen = nullptr;
  }
  if (signalShared.haveOriginal) tcsetattr(STDIN_FILENO, TCSADRAIN, &signalShared.original);
  signalShared.pipeWrite = -1;
  s.restoreSignalHandlers();
  signalShared.resetLength = 0;
  for (int& fd : s.pipeFds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void CursesTerminal::present(Screen& screen) {
  if (state_->restored) return;
  State& s = *state_;
  const std::bitset<screenRows> changed = screen.changedRows();
  if (changed.none() && !s.redrawPending) return;
  const bool drawRows = !s.redrawPending && State::fits();
  for (int row = 0; row < screenRows; ++row) {
    if (!changed[row]) continue;
    for (int column = 0; column < screenColumns; ++column) {
      s.grid[row][column] = screen.cell(row + 1, column + 1);
    }
    if (drawRows) s.drawRow(row);
  }
  screen.clearChangedRows();
  if (s.redrawPending) {
    s.redrawAll();
  } else if (drawRows) {
    wrefresh(stdscr);
  }
  // Too small: the notice stays as it is; the grid is drawn from the copy once there is room.
}

std::vector<KeyPress> CursesTerminal::waitForKeys(std::optional<std::int64_t> deadline) {
  std::vector<KeyPress> keys;
  if (state_->restored) return keys;
  State& s = *state_;
  bool polled = false;
  for (;;) {
    const std::int64_t now = s.clock.monotonicMicroseconds();
    s.expireEscape(now, keys);
    if (!keys.empty()) return keys;
    if (deadline && now >= *deadline && polled) return keys;

    std::optional<std::int64_t> remaining;
    // Compared before subtracting: a deadline far in the past must not overflow.
    if (deadline) remaining = *deadline <= now ? 0 : *deadline - now;
    if (s.decoder.waiting()) {
      const std::int64_t escapeLeft = s.heldSince + escapeDelayMicroseconds - now;
      remaining = remaining ? std::min(*remaining, escapeLeft) : escapeLeft;
    }
    std::array<pollfd, 2> fds{};
    fds[0] = {STDIN_FILENO, POLLIN, 0};
    fds[1] = {s.pipeFds[0], POLLIN, 0};
    const int ready = poll(fds.data(), fds.size(), pollTimeout(remaining));
    polled = true;
    if (ready < 0) {
      if (errno == EINTR) continue;  // a signal: its byte is in the pipe now
      throw TerminalSignalled{SIGHUP};
    }
    if (fds[1].revents & POLLIN) s.handleSignals();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      // End of input or an error: the terminal went away, as when it hangs up.
      if ((fds[0].revents & POLLNVAL) || !s.readInput(keys)) throw TerminalSignalled{SIGHUP};
    }
  }
}

}  // namespace console
