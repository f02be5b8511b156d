#pragma once
// The console the program calls: the text screen and the keyboard behind one facade, on a
// terminal and a wall clock given to it.
//
// Every operation is followed by a step boundary (checkKeyTraps): the input that has arrived runs
// through the key-press path, a break request ends the program, a pause holds it, and at most one
// trapped key's handler is started as a nested call. A boundary asks the terminal for input only
// when the terminal says some can have arrived. Frames reach the terminal only when the program
// is about to wait (a timed wait, a key wait, the idle rest of an empty readKey) and at the end.
//
// The idle rest: a program that polls readKey without pause would keep a core busy. Everything
// the home screen decides (its clock text, the drink second, the date) changes only at a whole
// second of the time of day, so when readKey finds nothing twice in a row, with no wait or
// restart in between, it rests until the next key-down, the next signal or the next whole second
// after the previous read, whichever comes first. A pass per second then sees all that a pass
// per microsecond would, and the clock turns within a moment of the true second.
//
// Waits are counted in ticks of the console's 18.2 Hz clock (1193182 / 65536 Hz, 54.9 ms), on the
// wall clock's monotonic microseconds; a wait sleeps until its deadline or a key-down, never
// tick by tick.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clock/wall_clock.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/surface.h"
#include "runtime/fatal_error.h"

namespace console {

// Thrown by restartProgram: the program's outer loop runs the start-up again.
struct RestartRequest {};
// Thrown by endProgram and after the break prompt: the program ends with this status.
struct EndRequest {
  int status;
};

// The tick that the monotonic time falls in, and the time a tick starts at.
std::int64_t tickAt(std::int64_t microseconds);
std::int64_t tickStart(std::int64_t tick);

class TextConsole {
 public:
  TextConsole(Surface& terminal, clocks::WallClock& clock);

  // The text screen; each is followed by a step boundary.
  void setTextMode();
  void setScreenWidth(int columns);
  void clearScreen();
  void setColors(int foreground);
  void setColors(int foreground, int background);
  void setCursor(int row, int column);
  void printText(std::string_view text);
  void printLine(std::string_view text);
  void tabTo(int column);
  void setViewport(int top, int bottom);
  void resetViewport();

  // The keyboard. readKey never waits for a key; when none is unread and the previous read found
  // none either, with no wait or restart in between, it presents the frame and rests (see above)
  // before it gives "", so a program polling it stays idle.
  std::string readKey();
  void armKeyTrap(int keyNumber);
  void setKeyTrapHandler(int keyNumber, TrapHandler handler);
  // The step boundary, also called by the program after its own steps.
  void checkKeyTraps();
  // n seconds (18n + (n+2)/5 ticks from the first tick after the call) or until a key goes down;
  // n = 0 or n >= 131072 has no time limit.
  void sleepSeconds(int seconds);
  [[noreturn]] void restartProgram();
  [[noreturn]] void endProgram();

  // What a listener should be told about what the screen now shows; no step boundary (it draws
  // nothing).
  void announce(Announcement::Kind kind, std::string text);

  // A fatal error's report: message and where, an empty line, the prompt, one key press. Returns
  // the exit status, 255.
  int reportFatalError(const runtime::FatalError& error);

  const Screen& screen() const { return screen_; }
  const Keyboard& keyboard() const { return keyboard_; }

 private:
  // Runs what the terminal has delivered through the key-press path, waiting at most until the
  // deadline (none: no limit; a passed one: no waiting).
  void collectInput(std::optional<std::int64_t> deadline);
  // The same without waiting, and only when the terminal says input can have arrived.
  void collectArrivedInput();
  // The monotonic time of the next whole second of the time of day.
  std::int64_t nextWholeSecond();
  void presentFrame();
  [[noreturn]] void breakProgram();
  // The prompt's wait: the keys typed so far are discarded, then one key-down of any kind.
  void waitForAnyKeyDown();

  Surface& terminal_;
  clocks::WallClock& clock_;
  Screen screen_;
  Keyboard keyboard_;
  // The last readKey found nothing and no wait or restart came since.
  bool polling_ = false;
  // When polling: the first whole second after that readKey, where the rest of the next one ends.
  std::int64_t restUntil_ = 0;
};

}  // namespace console
