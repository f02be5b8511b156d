#pragma once
// The terminal the console draws on and reads keys from. Each wing of the console has its own
// (TtyTerminal on a Unix terminal, PageTerminal in the web page, and so on), and the tests use a
// VirtualTerminal that plays a script of key presses on simulated time.
//
// The console asks for input in two ways: at a step boundary, without waiting and only when
// inputMayHaveArrived says something can be there (so a busy program pays no system call per
// console operation), and in its waits and rests, where waitForKeys sleeps until a key-down, a
// signal or the deadline.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/announcement.h"
#include "console/key_press.h"
#include "console/screen.h"

namespace console {

class Surface {
 public:
  virtual ~Surface() = default;

  // Shows the grid: hands the rows the screen marks as changed to the terminal and clears the
  // marks. Called only when the program is about to wait, and at the end.
  virtual void present(Screen& screen) = 0;

  // Waits for key-downs until the deadline (WallClock::monotonicMicroseconds) and returns those
  // that arrived, oldest first. Returns as soon as there is at least one, or when a signal was
  // handled (then possibly with none). A deadline that has passed only collects what is already
  // there; no deadline waits without limit.
  virtual std::vector<KeyPress> waitForKeys(std::optional<std::int64_t> deadline) = 0;

  // Whether a waitForKeys with a passed deadline could find anything: input arrived, a signal
  // was recorded or a held key sequence is due to be decided. Cheap, no system call; false only
  // when nothing can have arrived since the last waitForKeys. A terminal that cannot tell says
  // true.
  virtual bool inputMayHaveArrived() { return true; }

  // What a listener should be told now; it belongs with the next frame presented (the screens say
  // it as they draw what it describes). A surface that does not speak ignores it.
  virtual void announce(const Announcement& announcement) { (void)announcement; }
};

}  // namespace console
