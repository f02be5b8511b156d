#pragma once
// The whole program on simulated time: a clock set to a chosen local date and time, a scripted
// terminal, the console and the program, wired as main() wires the real ones.

#include <optional>

#include "app/program.h"
#include "clock/regional_settings.h"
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

class ProgramRun {
 public:
  explicit ProgramRun(clocks::LocalDateTime start,
                      clocks::RegionalSettings settings = referenceSettings())
      : clock(start),
        terminal(clock),
        console(terminal, clock),
        program(console, clock, settings, random) {}

  std::optional<app::Outcome> run() { return runUntilScriptDone(program); }

  // What the user sees now.
  const console::Screen& shown() const { return terminal.shown(); }

  SimulatedClock clock;
  VirtualTerminal terminal;
  console::TextConsole console;
  runtime::RandomGenerator random;
  app::Program program;
};

}  // namespace testing_support
