#pragma once
// The program: its program-wide values, the start-up sequence, the home-screen loop and the quit
// sequence, which trap runs which screen, and the outer loop that a restart, the end and a fatal
// error come back to.
//
// restartProgram and endProgram throw; run() catches them here and nowhere else, so every nested
// call in progress (a trap handler at any depth) is abandoned, and the stack after a thousand
// restarts is as deep as after one.

#include <string>

#include "clock/regional_settings.h"
#include "clock/time_format.h"
#include "clock/wall_clock.h"
#include "console/surface.h"
#include "console/text_console.h"
#include "context/context.h"
#include "runtime/random.h"

namespace app {

// The address shown after every drink: a build setting, whose default CMakeLists.txt holds.
#ifndef ORVELIND_RECIPE_SOURCE_ADDRESS
#error "ORVELIND_RECIPE_SOURCE_ADDRESS comes from the build (CMakeLists.txt)"
#endif
inline constexpr const char* defaultRecipeSourceAddress = ORVELIND_RECIPE_SOURCE_ADDRESS;

// How a run of the program ended.
struct Outcome {
  int status = 0;
  // For a fatal error, the message as shown, so it can also be left in the user's scrollback.
  std::string fatalMessage;
  // Where not 0, the signal that took the surface away (console::SurfaceGone): the process ends
  // by it, not with `status`.
  int signal = 0;
};

class Program {
 public:
  // The generator is the caller's, as the console and the clock are: it lives across restarts (a
  // start-up reseeds only its upper bits), and a test can watch its draws or steer them.
  Program(console::TextConsole& console, clocks::WallClock& clock,
          clocks::RegionalSettings settings, runtime::RandomGenerator& random,
          std::string recipeSourceAddress = defaultRecipeSourceAddress);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs from the first start-up to the end of the program.
  Outcome run();

  void StartUp();
  [[noreturn]] void MainLoop();
  [[noreturn]] void QuitSequence();

 private:
  void armTraps();
  void showClock();

  console::TextConsole& console_;
  clocks::WallClock& clock_;
  const clocks::RegionalSettings settings_;
  // The home screen's clock pattern, read once instead of at every pass.
  const clocks::TimestampPattern clockPattern_{"ttttt"};
  const std::string recipeSourceAddress_;
  runtime::RandomGenerator& random_;
  content::StateTable states_;
  context::ProgramValues values_;
  context::Context ctx_;
};

// One whole run on a surface, from the first start-up to the end, with a generator of its own,
// for every edition: also when the surface goes away (console::SurfaceGone), the one way out the
// program itself does not catch. The surface is given back (restore) before it returns; then
// the caller calls leaveReport.
Outcome runProgram(console::Surface& surface, clocks::WallClock& clock,
                   clocks::RegionalSettings settings);
// A fatal error's report vanished with the screen: this leaves it on standard error, where the
// user can still read it. Returns the exit status; where the surface went away by a signal, the
// process ends here by that signal, with its default action.
int leaveReport(const Outcome& outcome);

}  // namespace app
