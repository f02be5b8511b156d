#pragma once
// The surface the console draws on and reads keys from. Each wing of the console has its own
// (TtyTerminal on a Unix terminal, PageTerminal in the web page, ConsoleTerminal in a Windows
// console), and the tests use a VirtualTerminal that plays a script of key presses on simulated
// time.
//
// The console asks for input in two ways: at a step boundary, without waiting and only when
// inputMayHaveArrived says something can be there (so a busy program pays no system call per
// console operation), and in its waits and rests, where waitForKeys sleeps until a key-down, a
// signal or the deadline.
//
// A surface that goes away under the program (an ending signal, a hang-up, a closed console
// window) throws SurfaceGone from inside waitForKeys. It unwinds the whole program, which catches
// it nowhere, to app::runProgram; that gives the surface back (restore) on every way out, this one
// included, and makes the Outcome the edition's main ends with.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/announcement.h"
#include "console/key_press.h"
#include "console/screen.h"

namespace console {

// The surface is gone. `signal`, where not 0, is the signal that ended it (SIGHUP for a terminal
// that hung up): once the surface is given back the process ends by that signal with its default
// action, so whoever waits for it sees the signal (a shell shows 128 + signal, which is `status`
// then, should the signal not end it). Otherwise the process ends with `status` (a closed
// console's, the one the system gives).
struct SurfaceGone {
  int status = 0;
  int signal = 0;
};

class Surface {
 public:
  virtual ~Surface() = default;

  // Shows the grid. A frame is handed over by one call, Screen::takeChanges, which gives the rows
  // and spans changed since the last frame and the scrolls made meanwhile and clears them all, so
  // nothing is handed over twice; the surface then brings what it shows to the screen's grid. A
  // surface that keeps a copy of what it shows compares only the changed spans
  // (console/cell_diff.h); one that can scroll may replay the scrolls, and one that cannot takes
  // the scrolled rows as changed rows. A frame with nothing changed makes no call to the system.
  // Called only when the program is about to wait, and at the end.
  virtual void present(Screen& screen) = 0;

  // Waits for key-downs until the deadline (WallClock::monotonicMicroseconds) and returns those
  // that arrived, oldest first. Returns as soon as there is at least one, or when a signal was
  // handled (then possibly with none). A deadline that has passed only collects what is already
  // there; no deadline waits without limit. Throws SurfaceGone when the surface has gone away.
  virtual std::vector<KeyPress> waitForKeys(std::optional<std::int64_t> deadline) = 0;

  // Whether a waitForKeys with a passed deadline could find anything: input arrived, a signal
  // was recorded or a held key sequence is due to be decided. Cheap, no system call; false only
  // when nothing can have arrived since the last waitForKeys. A terminal that cannot tell says
  // true.
  virtual bool inputMayHaveArrived() { return true; }

  // Gives the surface back as it was found (modes, screens, window, title), before anything is
  // reported on standard error; afterwards present and waitForKeys do nothing. Safe to call more
  // than once. A surface with nothing to give back does nothing (the page: its last screen stays,
  // and the program starts on it again).
  virtual void restore() {}

  // What a listener should be told now; it belongs with the next frame presented (the screens say
  // it as they draw what it describes). A surface that does not speak ignores it.
  virtual void announce(const Announcement& announcement) { (void)announcement; }
};

}  // namespace console
