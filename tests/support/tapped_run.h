#pragma once
// The whole program on simulated time, as ProgramRun wires it, with a tap between the console and
// the scripted terminal: a test can watch every wait (to note what the program did before it) and
// slip keys in at any step boundary (to press a key in the middle of a screen being drawn, which
// takes no simulated time).

#include <functional>
#include <optional>
#include <vector>

#include "app/program.h"
#include "console/surface.h"
#include "console/text_console.h"
#include "tests/support/program_run.h"
#include "tests/support/simulated_clock.h"
#include "tests/support/virtual_terminal.h"

namespace testing_support {

class TerminalTap final : public console::Surface {
 public:
  TerminalTap(console::Surface& inner, clocks::WallClock& clock) : inner_(inner), clock_(clock) {}

  // Called before each wait that can last (its deadline has not passed yet).
  std::function<void()> onWait;
  // Called at each look at the input; the keys it gives arrive there and then.
  std::function<std::vector<console::KeyPress>()> slipIn;

  void present(console::Screen& screen) override { inner_.present(screen); }
  std::vector<console::KeyPress> waitForKeys(std::optional<std::int64_t> deadline) override {
    if (slipIn) {
      if (std::vector<console::KeyPress> keys = slipIn(); !keys.empty()) return keys;
    }
    const bool lasts = !deadline || *deadline > clock_.monotonicMicroseconds();
    if (lasts && onWait) onWait();
    return inner_.waitForKeys(deadline);
  }

 private:
  console::Surface& inner_;
  clocks::WallClock& clock_;
};

// The scripted terminal with the tap before it.
struct TappedTerminal : SimulatedTerminal {
  explicit TappedTerminal(clocks::LocalDateTime start)
      : SimulatedTerminal(start), tap(terminal, clock) {}

  TerminalTap tap;
};

// The program on the tap, wired as ProgramRun wires it.
class TappedRun : public TappedTerminal, public WiredProgram {
 public:
  explicit TappedRun(clocks::LocalDateTime start,
                     clocks::RegionalSettings settings = referenceSettings())
      : TappedTerminal(start), WiredProgram(tap, clock, std::move(settings)) {}
};

}  // namespace testing_support
