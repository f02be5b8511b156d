// The real terminal through ncursesw. The 80x25 grid sits at row (LINES - 25) / 2, column
// (COLS - 80) / 2 of the terminal, counted from 0; a terminal smaller than 80x25 shows one line
// asking for more room instead, and the grid comes back whole once it is large enough.
//
// Rules:
//  - ncurses only draws. Keys are read from fd 0 by TtyInput (poll, read, KeyDecoder), so ncurses
//    never reads input (no keypad, typeahead off).
//  - Every cell goes out as its code page 437 glyph through the wide API, or as an ASCII stand-in
//    where the locale's character set lacks the glyph; a content byte is never written raw, so it
//    can never become a control sequence.
//  - A frame copies only the rows the Screen marks as changed; ncurses then sends only the cells
//    that differ. A frame with nothing changed makes no call at all.
//  - The terminal keeps its own copy of the grid, so a resize or a return from suspension redraws
//    everything without the program's help.
//  - Signals are recorded by TerminalSignals; the work happens here, on the program's thread,
//    when waitForKeys finds the signal pipe readable.

#include "console/terminal/curses_terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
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

#include "console/terminal/glyph_stand_in.h"
#include "console/terminal/input_notice.h"
#include "console/terminal/palette.h"
#include "console/terminal/size_notice.h"
#include "console/terminal/terminfo_keys.h"
#include "console/terminal/tty_input.h"

#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

namespace console {
namespace {

constexpr const char* needTerminal =
    "orvelind needs a terminal: run it in an interactive terminal window.";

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

// A UTF-8 locale named in the environment but missing from the system (never generated) leaves
// the C locale, whose ASCII would hide every glyph; the terminal still reads UTF-8, as the name
// says, so the character type becomes C.UTF-8.
void adoptMissingUtf8Locale() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  if (current == nullptr ||
      (std::strcmp(current, "C") != 0 && std::strcmp(current, "POSIX") != 0)) {
    return;
  }
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name == nullptr || *name == '\0') continue;
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos) {
      std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    return;  // the first one set is the one that counts
  }
}

// Whether the locale's character set has the character and draws it in one cell.
bool localeShows(char32_t character) {
  const auto wide = static_cast<wchar_t>(character);
  std::array<char, MB_LEN_MAX> bytes{};
  std::mbstate_t state{};
  return std::wcrtomb(bytes.data(), wide, &state) != static_cast<std::size_t>(-1) &&
         wcwidth(wide) == 1;
}

}  // namespace

struct CursesTerminal::State {
  explicit State(clocks::WallClock& c) : clock(c), input(c, STDIN_FILENO) {}

  clocks::WallClock& clock;
  SCREEN* screen = nullptr;
  bool restored = false;
  TerminalSignals signals;
  TtyInput input;
  InputNotice inputNotice;

  ColorDepth depth = ColorDepth::none;
  std::array<short, 128> pairOfPcColors{};  // by foreground * 8 + background; -1 = not made yet
  struct MadePair {
    TerminalColors colors;
    short number;
  };
  std::vector<MadePair> madePairs;
  std::array<wchar_t, 256> glyphs{};
  attr_t blinkAttribute = A_BLINK;  // reverse video where the terminal cannot blink

  // The grid as last presented, and whether the terminal must be drawn anew from it.
  std::array<std::array<Cell, screenColumns>, screenRows> grid{};
  bool redrawPending = true;

  // Start-up.
  void setUpColors();
  void setUpGlyphs();
  void setUpKeys();
  void captureReset();

  // Drawing.
  static bool fits() { return LINES >= screenRows && COLS >= screenColumns; }
  short pairFor(const Cell& cell);
  // Columns first to last of a row (0-based), the whole row unless told.
  void drawRow(int row, int first = 0, int last = screenColumns - 1);
  void showNotice();
  void redrawAll();
  void adoptTerminalSize();

  // What the signals and the input asked for.
  void handleSignals();
  void suspend();
  void readInput(std::vector<KeyPress>& keys);
};

void CursesTerminal::State::setUpColors() {
  pairOfPcColors.fill(-1);
  if (!has_colors() || start_color() == ERR) return;
  // Every cell of the grid has a pair of its own colours, so pair 0 can be the terminal's own:
  // otherwise ncurses sets white on black again after each refresh, bytes in every clock second.
  use_default_colors();
  depth = colorDepthOf(COLORS);
}

// Only characters of the locale's own set are sent. A glyph it lacks, or would not draw in
// exactly one cell (which would shift the rest of the row), shows as its ASCII stand-in.
void CursesTerminal::State::setUpGlyphs() {
  for (int byte = 0; byte < 256; ++byte) {
    glyphs[byte] = static_cast<wchar_t>(shownGlyph(static_cast<std::uint8_t>(byte), localeShows));
  }
  // A blinking cell (the quiz's answer) must stand out also where the terminal cannot blink.
  if (capabilityString("blink").empty() && !capabilityString("rev").empty()) {
    blinkAttribute = A_REVERSE;
  }
}

void CursesTerminal::State::setUpKeys() {
  input.setKeySequences(
      keySequences([](const std::string& name) { return capabilityString(name.c_str()); }));
}

void CursesTerminal::State::captureReset() {
  signals.setResetBytes(withoutPadding(capabilityString("sgr0") + capabilityString("cnorm") +
                                       capabilityString("rmcup")));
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

void CursesTerminal::State::drawRow(int row, int first, int last) {
  std::array<cchar_t, screenColumns> line{};
  for (int column = first; column <= last; ++column) {
    const Cell& cell = grid[row][column];
    attr_t attributes = A_NORMAL;
    if (cell.blink) attributes |= blinkAttribute;
    if (terminalColorsOf(depth, cell.foreground, cell.background).bold) attributes |= A_BOLD;
    const wchar_t text[2] = {glyphs[cell.byte], L'\0'};
    setcchar(&line[column - first], text, attributes, pairFor(cell), nullptr);
  }
  // Copies the cells without moving the cursor or wrapping, so the terminal's last cell is safe.
  mvwadd_wchnstr(stdscr, (LINES - screenRows) / 2 + row, (COLS - screenColumns) / 2 + first,
                 line.data(), last - first + 1);
}

void CursesTerminal::State::showNotice() {
  const std::string notice = sizeNotice(COLS, LINES);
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
  bool redraw = false;
  for (;;) {
    const TerminalSignals::Drained drained = signals.drain();
    if (drained.ending != 0) throw TerminalSignalled{drained.ending};
    if (drained.stopRequested) {
      suspend();
      redraw = true;
      continue;  // the SIGCONT that resumed it is in the pipe now
    }
    if (drained.continued && !isendwin()) {
      // Stopped from outside: the shell may have put its own modes back and written on the
      // screen. Leaving and entering again sets every mode anew.
      endwin();
    }
    redraw = redraw || drained.continued || drained.resized;
    break;
  }
  if (redraw) {
    adoptTerminalSize();
    redrawAll();  // the first refresh after endwin puts the program's modes back
  }
}

// Stops the program the way the shell expects, with the terminal given back meanwhile; once
// continued, handleSignals takes the terminal again and draws the whole grid.
void CursesTerminal::State::suspend() {
  if (!signals.suspendAllowed()) return;
  endwin();
  if (signals.haveOriginalModes()) tcsetattr(STDIN_FILENO, TCSADRAIN, &signals.originalModes());
  signals.stopProcess();
}

// What the terminal has sent, up to the end of the last read; a Ctrl+Z among it suspends the
// program between the keys before it and those after.
void CursesTerminal::State::readInput(std::vector<KeyPress>& keys) {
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

CursesTerminal::CursesTerminal(clocks::WallClock& clock) : state_(std::make_unique<State>(clock)) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) throw TerminalUnavailable(needTerminal);
  State& s = *state_;
  adoptMissingUtf8Locale();

  termios original{};
  if (tcgetattr(STDIN_FILENO, &original) == 0) s.signals.setOriginalModes(original);
  if (!s.signals.open()) {
    s.restored = true;
    throw TerminalUnavailable("orvelind cannot set up its terminal: no pipe is available.");
  }
  // Before newterm, so ncurses finds handlers in place and installs none of its own.
  s.signals.install();
  s.inputNotice.watch(STDIN_FILENO, s.signals.fd());

  // The size is the terminal device's: LINES and COLUMNS left in the environment by another
  // program or a shell would give a jumbled grid or a false notice.
  use_env(FALSE);
  use_tioctl(TRUE);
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
    s.setUpGlyphs();
    s.setUpKeys();
    s.captureReset();
    s.signals.installCrashHandlers();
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
  s.inputNotice.unwatch();
  if (s.screen != nullptr) {
    endwin();
    delscreen(s.screen);
    s.screen = nullptr;
  }
  if (s.signals.haveOriginalModes()) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &s.signals.originalModes());
  }
  s.signals.uninstall();
}

void CursesTerminal::present(Screen& screen) {
  if (state_->restored) return;
  State& s = *state_;
  const std::bitset<screenRows> changed = screen.changedRows();
  if (changed.none() && !s.redrawPending) return;
  const bool drawRows = !s.redrawPending && State::fits();
  bool drew = false;
  for (int row = 0; row < screenRows; ++row) {
    if (!changed[row]) continue;
    // Only the cells that differ go to ncurses: a clock second is one or two of them, and ncurses
    // then looks at no more.
    int first = screenColumns;
    int last = -1;
    for (int column = 0; column < screenColumns; ++column) {
      const Cell& cell = screen.cell(row + 1, column + 1);
      Cell& shown = s.grid[row][column];
      // A blank's foreground cannot be seen: a blank that only changed its foreground stays as it
      // is shown, so a restart that clears in other colours and draws the same screen again sends
      // nothing. A full redraw takes every cell as it is.
      const bool sameToTheEye = cell.byte == ' ' && shown.byte == ' ' &&
                                cell.background == shown.background && cell.blink == shown.blink;
      if (cell == shown || (sameToTheEye && !s.redrawPending)) continue;
      shown = cell;
      first = std::min(first, column);
      last = column;
    }
    if (drawRows && first <= last) {
      s.drawRow(row, first, last);
      drew = true;
    }
  }
  screen.clearChangedRows();
  if (s.redrawPending) {
    s.redrawAll();
  } else if (drew) {
    wrefresh(stdscr);
  }
  // Too small: the notice stays as it is; the grid is drawn from the copy once there is room.
}

std::vector<KeyPress> CursesTerminal::waitForKeys(std::optional<std::int64_t> deadline) {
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
    if (woken.other) s.handleSignals();
    // The terminal went away, as when it hangs up.
    if (woken.failed) throw TerminalSignalled{SIGHUP};
    if (woken.input) s.readInput(keys);
    // A signal ends a wait too: after a suspension or a resize the program looks at its clock.
    if (woken.other) return keys;
  }
}

bool CursesTerminal::inputMayHaveArrived() {
  if (state_->restored) return false;
  const State& s = *state_;
  if (s.inputNotice.mayHaveArrived() || s.input.hasUnread()) return true;
  const std::optional<std::int64_t> escape = s.input.escapeDeadline();
  return escape && *escape <= s.clock.monotonicMicroseconds();
}

}  // namespace console
