// A program under a pseudo-terminal, watched through a real terminal emulator.
//
// PtySession starts a program with forkpty at a given size (80x25 unless told) in a fixed
// environment, feeds everything the program writes into libvterm, and lets a test read the
// emulated screen cell by cell: the character, the foreground and background colour and the
// blink and bold attributes. Rows and columns are counted from 1, as the program counts them.
//
// Nothing here sleeps for a fixed time. The screen only changes inside waitUntil and waitForExit,
// which pump the pty until a predicate holds, the child has ended or a deadline passes; between
// those calls a test reads one consistent snapshot of the screen.
//
// The session also records the terminal properties a full-screen program changes and must give
// back (alternate screen, cursor visibility, the pen's colours) and reads the pty's line modes,
// so a test can check that the terminal is left as it was found. The destructor kills a child
// that is still running.
//
// A slow line: with PtyOptions::lineBytesPerSecond the program's output reaches the emulator no
// faster than a serial line of that rate carries it, each byte after the one before, and the
// session says how long the last byte it showed had been on its way since the program wrote it.
//
// Job control: by default the program is the session leader of the pty, whose process group the
// kernel treats as orphaned, so a stop by SIGTSTP is discarded (SIGSTOP still stops it). With
// PtyOptions::jobControl the program runs as a job of a small built-in shell instead, as under a
// user's shell: in its own foreground process group; when it stops, the shell takes the terminal
// back, puts the line modes it found back, writes "[1]+  Stopped" and waits for foreground().
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/colour_space_field.h"

struct VTerm;
struct VTermScreen;

namespace testing_support {

// A cell colour as the emulator holds it. The program picks colours by their 256-colour index,
// so an indexed colour is reported by its index; the terminal's default colour is a kind of its
// own, because on a user's terminal it can be anything.
struct CellColor {
  enum class Kind { Default, Indexed, Rgb };
  Kind kind = Kind::Default;
  int index = -1;                             // 0-255 when kind is Indexed
  std::uint8_t red = 0, green = 0, blue = 0;  // the emulator's palette value, for every kind

  bool isIndex(int wanted) const { return kind == Kind::Indexed && index == wanted; }
  // Black of the palette (index 0 or 16); the default background does not count.
  bool isPaletteBlack() const {
    return kind != Kind::Default && red == 0 && green == 0 && blue == 0;
  }
  std::string describe() const;
};

// The UTF-8 bytes of one character, as the emulator's cells are read out.
std::string utf8(char32_t c);

// One cell of the emulated terminal's screen (not the program's own grid cell, console::Cell).
struct EmulatedCell {
  char32_t character = U' ';  // an empty cell reads as a blank
  CellColor foreground;
  CellColor background;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

struct PtyOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  int rows = 25;
  int columns = 80;
  // The pty reports its size as 0x0 (as after `stty rows 0 cols 0`) while the emulator has
  // rows x columns; a resize reports the new size.
  bool reportsNoSize = false;
  std::optional<std::string> timeZone;  // TZ for the child; none leaves it unset
  // Added to the child's environment; a name given here (TERM, LANG) replaces the default.
  std::vector<std::pair<std::string, std::string>> extraEnvironment;
  bool jobControl = false;  // run the program as a job of a small shell (see above)
  // The emulated terminal's character set: UTF-8, or ISO-8859-1 (each byte one character, as a
  // terminal set to Latin-1 reads it).
  bool latin1Terminal = false;
  // Bytes a second of a slow line between the program and the terminal (960: 9600 baud); 0, as
  // fast as the program writes. The line holds up to 4096 bytes on their way, as a terminal
  // device's output queue does; beyond that the program's writes wait.
  int lineBytesPerSecond = 0;
};

// Where the emulator's cursor stands, counted from 1.
struct CursorPosition {
  int row = 1;
  int column = 1;
};

class PtySession {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds defaultDeadline{5000};

  // Starts the program; throws std::runtime_error when the pty cannot be opened or the fork fails.
  // A program that cannot be executed ends with exit code 127.
  explicit PtySession(PtyOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Writes the bytes to the pty master as if typed.
  void sendKeys(std::string_view bytes);
  // A paste too long for the pty's input queue: written as the program reads it, the program's
  // output taken meanwhile, so neither side waits for the other. False when the program had not
  // read it all by the deadline (or ended first).
  bool paste(std::string_view bytes, std::chrono::milliseconds deadline);

  // Pumps the program's output until the predicate holds or the deadline passes. The predicate is
  // tried first, so an already true state returns at once. Once the program's output has ended
  // the screen can no longer change, and the result is the predicate's value at that moment.
  bool waitUntil(const std::function<bool()>& predicate,
                 std::chrono::milliseconds deadline = defaultDeadline);

  // Pumps output until the child ends and the pty has been drained. Returns the exit code (0-255),
  // 128 + the signal number when a signal ended it, or nothing if it still runs at the deadline.
  std::optional<int> waitForExit(std::chrono::milliseconds deadline = defaultDeadline);

  bool running() const { return !exitStatus_.has_value(); }
  // The child's pid, and the program's: the same unless the program runs under job control.
  pid_t pid() const { return pid_; }
  pid_t programPid() const { return programPid_; }

  // Whether the program is stopped now, and a wait for it (signals leave no output to pump).
  bool programStopped() const;
  bool waitUntilProgramStopped(std::chrono::milliseconds deadline = defaultDeadline);
  // Under job control: gives the stopped job the terminal again and continues it, as fg does.
  void foreground();

  // A reader that has stalled (a stopped terminal emulator, a suspended remote session): while
  // reading is stopped nothing the program writes is taken, so its output fills the pty and its
  // writes wait; the waits only watch for the child's end, and waitForExit returns at the end
  // without draining. Resuming takes the output again.
  void stopReading() { readingStopped_ = true; }
  void resumeReading() { readingStopped_ = false; }

  // A new terminal size: the pty's (the foreground process group gets SIGWINCH) and the
  // emulator's.
  void resize(int rows, int columns);

  // Screen reading; row 1-rows, column 1-columns.
  EmulatedCell cell(int row, int column) const;
  std::string text(int row, int column, int length) const;  // UTF-8
  std::string rowText(int row) const;                       // the whole row, UTF-8
  // The whole screen as text rows with row numbers, as a user would see it.
  std::string screenDump() const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // The cursor, and the pen the next text would be written with (character left blank).
  CursorPosition cursor() const;
  EmulatedCell pen() const;

  // Over a slow line: how long the last byte the emulator took had been on its way, from the
  // program's write to the end of its own transmission (all that was queued before it included).
  std::chrono::microseconds lineDelay() const { return lineDelay_; }

  // How many changes to its cells (a written cell, a scroll, an erase) the emulator has reported
  // so far: the screen reads differently only after this has grown. Cursor moves are not counted.
  std::uint64_t screenChanges() const { return screenChanges_; }

  bool alternateScreen() const { return alternateScreen_; }
  // How often the alternate screen was entered: a leave and an enter show as a flash.
  int alternateScreenEntries() const { return alternateScreenEntries_; }
  // Every byte the program has written that the session has taken so far.
  std::uint64_t bytesReceived() const { return bytesReceived_; }
  bool cursorVisible() const { return cursorVisible_; }
  // The pen the next text would be written with has the default colours and no attributes.
  bool penIsDefault() const;

  // The pty's line modes now, and as they were before the program started.
  termios lineModes() const;
  const termios& initialLineModes() const { return initialLineModes_; }

 private:
  // Reads what is available (waiting at most `wait`) and feeds it to the emulator.
  void pump(std::chrono::milliseconds wait);
  // The same over a slow line: takes what the program wrote onto the line, hands the emulator
  // the bytes whose transmission has ended.
  void pumpLine(std::chrono::milliseconds wait);
  void deliverArrivedBytes();
  bool outputDone() const { return outputEnded_ && line_.empty(); }
  void reapIfEnded();
  void feed(const char* bytes, std::size_t length);
  void answer(const char* bytes, std::size_t length);

  int rows_;
  int columns_;
  bool latin1_ = false;
  ColourSpaceField colourSpace_;  // direct colours in the form the emulator reads
  int master_ = -1;
  int pidfd_ = -1;  // readable when the child ends; -1 where the kernel has none
  pid_t pid_ = -1;
  pid_t programPid_ = -1;
  int jobControlWrite_ = -1;  // the built-in shell's command pipe
  bool outputEnded_ = false;
  bool readingStopped_ = false;
  std::optional<int> exitStatus_;
  termios initialLineModes_{};
  bool alternateScreen_ = false;
  int alternateScreenEntries_ = 0;
  std::uint64_t bytesReceived_ = 0;
  bool cursorVisible_ = true;
  // The slow line: the bytes on their way, each with its write and its arrival time.
  struct LineByte {
    char byte;
    Clock::time_point written;
    Clock::time_point arrives;
  };
  std::chrono::nanoseconds byteTime_{0};  // zero: no slow line
  std::deque<LineByte> line_;
  Clock::time_point lineFree_{};  // when the line has sent the last byte put on it
  std::chrono::microseconds lineDelay_{0};
  std::uint64_t screenChanges_ = 0;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;

  friend struct PtySessionCallbacks;
};

}  // namespace testing_support
