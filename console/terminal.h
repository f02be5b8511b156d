#pragma once
// The terminal the console draws on and reads keys from. CursesTerminal is the real one;
// tests use a VirtualTerminal that plays a script of key presses on simulated time.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/key_press.h"
#include "console/screen.h"

namespace console {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Shows the grid: hands the rows the screen marks as changed to the terminal and clears the
  // marks. Called only when the program is about to wait, and at the end.
  virtual void present(Screen& screen) = 0;

  // Waits for key-downs until the deadline (WallClock::monotonicMicroseconds) and returns those
  // that arrived, oldest first; returns as soon as there is at least one. A deadline that has
  // passed only collects what is already there; no deadline waits without limit.
  virtual std::vector<KeyPress> waitForKeys(std::optional<std::int64_t> deadline) = 0;
};

}  // namespace console
