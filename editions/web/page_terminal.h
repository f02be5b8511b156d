#pragma once
// The terminal of the web edition: the page's grid of cells and the browser's key-downs. Built
// with Emscripten only.
//
// A frame hands the page the cells that changed (ShownGrid), never bytes to interpret. Key-downs
// come from the page's handler the moment they happen, also while the program is inside a wait
// (the wait is a promise the browser serves, by Asyncify); they are mapped to key presses at once
// (BrowserKey) and wait for the next waitForKeys. Nothing can arrive while the program's own code
// runs, so a step boundary costs no call into the page unless keys are there.

#include <cstdint>
#include <optional>
#include <vector>

#include "clock/wall_clock.h"
#include "console/key_press.h"
#include "console/surface.h"
#include "editions/web/browser_key.h"
#include "editions/web/shown_grid.h"

namespace console::web {

class PageTerminal final : public Surface {
 public:
  explicit PageTerminal(clocks::WallClock& clock);
  ~PageTerminal() override;
  PageTerminal(const PageTerminal&) = delete;
  PageTerminal& operator=(const PageTerminal&) = delete;

  void present(Screen& screen) override;
  std::vector<KeyPress> waitForKeys(std::optional<std::int64_t> deadline) override;
  bool inputMayHaveArrived() override { return !arrived_.empty(); }
  // Handed to the page at once; the page says it with the frame that follows.
  void announce(const Announcement& announcement) override;

  // The page's key-down handler: whether the program reads the key (the page then keeps the
  // browser's own action from it) and whether a key press arrived (a wait then ends).
  struct KeyDownTaken {
    bool byProgram = false;
    bool arrived = false;
  };
  KeyDownTaken keyDown(const BrowserKey& key);

  // After the program has ended: the last screen stays, the page says with which status, and
  // this returns when a key or a click asks for a new start. Keys from before are dropped.
  void awaitNewStart(int status);

 private:
  clocks::WallClock& clock_;
  ShownGrid shown_;
  std::vector<KeyPress> arrived_;
};

}  // namespace console::web
