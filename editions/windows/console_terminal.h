#pragma once
// The terminal of the Windows console edition: a screen buffer of the program's own, as large as
// the window the host gives, with the grid placed in it as every edition places it
// (console/grid_placement.h), drawn cell by cell, and the console's key events. The window's size
// is the host's: a terminal hosting the console (through a pseudo console) keeps its own size
// whatever a program asks for, so none is ever asked for. The user's screen buffer (its size
// too), window, input modes and title are given back on every way out. No Windows header is seen
// from here.
//
// It keeps the grid it shows (ConsoleCells), so a change of the window redraws everything without
// the program's help, and blinks the blinking cells itself inside its waits. Keys are the
// console's key events mapped by keyPressesOfConsoleKey; Ctrl+Break and a closing console come
// through the control handler, which only records them and wakes the wait. A closing console (its
// window closed, the user logging off, the system shutting down) is thrown out of the wait as
// console::SurfaceGone, with the status the system gives a process whose console ended. Between
// waits a thread of its own watches the input, so a step boundary asks the console only when
// something is there.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "clock/wall_clock.h"
#include "console/grid_placement.h"
#include "console/surface.h"
#include "editions/windows/console_cells.h"

namespace console::windows {

// No console to run in (none attached, or input or output redirected). The message is one
// sentence for the user.
class ConsoleUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ConsoleTerminal final : public Surface {
 public:
  explicit ConsoleTerminal(clocks::WallClock& clock);
  ~ConsoleTerminal() override;
  ConsoleTerminal(const ConsoleTerminal&) = delete;
  ConsoleTerminal& operator=(const ConsoleTerminal&) = delete;

  void present(Screen& screen) override;
  std::vector<KeyPress> waitForKeys(std::optional<std::int64_t> deadline) override;
  // From what a watching thread noticed: no call into the console.
  bool inputMayHaveArrived() override;

  // Gives the console back as it was found: the user's screen buffer active, its window, the
  // input modes and the title.
  void restore() override;

 private:
  void layOut();
  void redraw();
  void write(const std::vector<CellRun>& runs);
  void takeControlEvents(std::vector<KeyPress>& keys);
  void readInput(std::vector<KeyPress>& keys);
  void startWatching();
  void stopWatching();

  clocks::WallClock& clock_;
  bool restored_ = false;
  // Console handles, as the Windows headers' HANDLE.
  void* input_ = nullptr;
  void* userOutput_ = nullptr;
  bool userOutputOpened_ = false;  // opened here as CONOUT$, so closed here too
  void* output_ = nullptr;
  // The thread that notices input between waits, and the events that stop it and let it look again.
  void* watcher_ = nullptr;
  void* watcherStop_ = nullptr;
  void* watcherLookAgain_ = nullptr;
  unsigned long userInputMode_ = 0;
  struct Rectangle {
    short left, top, right, bottom;
  };
  Rectangle userWindow_{};
  short userColumns_ = 0;  // the user's screen buffer's size, which the program's takes on the
  short userRows_ = 0;     // way out
  std::wstring userTitle_;
  ConsoleCells cells_;
  // The window's size and the grid's place in it, and its top-left cell in the buffer.
  GridPlacement place_;
  int windowLeft_ = 0;
  int windowTop_ = 0;
  // The rows the notice shown in the grid's place asks for; none while the grid is shown.
  std::optional<int> noticeRows_;
};

}  // namespace console::windows
