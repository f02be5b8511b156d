#pragma once
// The whole program on simulated time: a clock set to a chosen local date and time, a scripted
// terminal, the console and the program, wired as main() wires the real ones.

#include <optional>
#include <utility>

#include "app/program.h"
#include "clock/regional_settings.h"
#include "console/surface.h"
#include "console/text_console.h"
#include "tests/support/simulated_clock.h"
#include "tests/support/virtual_terminal.h"

namespace testing_support {

// The settings of the United States: 12-hour clock with suffix, ":".
inline clocks::RegionalSettings referenceSettings() {
  return {clocks::LongTimeForm::twelveHourWithSuffix, ":"};
}

// Runs the program until it ends (its outcome) or its terminal's script is done (nothing).
inline std::optional<app::Outcome> runUntilScriptDone(app::Program& program) {
  try {
    return program.run();
  } catch (const ScriptDone&) {
    return std::nullopt;
  }
}

// The simulated clock, set to the start, and the scripted terminal on it.
struct SimulatedTerminal {
  explicit SimulatedTerminal(clocks::LocalDateTime start) : clock(start), terminal(clock) {}

  // What the user sees now.
  const console::Screen& shown() const { return terminal.shown(); }

  SimulatedClock clock;
  VirtualTerminal terminal;
};

// The console on a surface and the program on the console, wired as main() wires the real ones:
// the one wiring of every run below.
struct WiredProgram {
  WiredProgram(console::Surface& surface, SimulatedClock& clock, clocks::RegionalSettings settings)
      : console(surface, clock), program(console, clock, std::move(settings), random) {}

  std::optional<app::Outcome> run() { return runUntilScriptDone(program); }

  console::TextConsole console;
  runtime::RandomGenerator random;
  app::Program program;
};

// The program straight on the scripted terminal.
class ProgramRun : public SimulatedTerminal, public WiredProgram {
 public:
  explicit ProgramRun(clocks::LocalDateTime start,
                      clocks::RegionalSettings settings = referenceSettings())
      : SimulatedTerminal(start), WiredProgram(terminal, clock, std::move(settings)) {}
};

}  // namespace testing_support
