#pragma once
// The program: its program-wide values, the start-up sequence, the home-screen loop and the quit
// sequence, and the outer loop that a restart, the end and a fatal error come back to.
//
// restartProgram and endProgram throw; run() catches them here and nowhere else, so every nested
// call in progress (a trap handler at any depth) is abandoned, and the stack after a thousand
// restarts is as deep as after one.

#include <string>

#include "clock/regional_settings.h"
#include "clock/timestamp.h"
#include "clock/wall_clock.h"
#include "console/text_console.h"

namespace app {

// How a run of the program ended.
struct Outcome {
  int status = 0;
  // For a fatal error, the message as shown, so it can also be left in the user's scrollback.
  std::string fatalMessage;
};

// The values start-up builds; a restart drops them all and the next start-up builds them anew.
struct ProgramValues {
  std::string blankRow;
  std::string titleText;
  float titleColumn = 0.0F;
  // Only its "ttttt" text is ever used.
  float nextDrinkTime = 0.0F;
  // Length of the clock text on the home screen, so a shorter one blanks what it no longer covers.
  std::size_t clockTextLength = 0;
};

class Program {
 public:
  Program(console::TextConsole& console, clocks::WallClock& clock,
          clocks::RegionalSettings settings);

  // Runs from the first start-up to the end of the program.
  Outcome run();

  void StartUp();
  [[noreturn]] void MainLoop();
  [[noreturn]] void QuitSequence();

  console::TextConsole& console() { return console_; }
  clocks::WallClock& clock() { return clock_; }
  const clocks::RegionalSettings& settings() const { return settings_; }
  ProgramValues& values() { return values_; }

 private:
  void armTraps();
  void showClock();

  console::TextConsole& console_;
  clocks::WallClock& clock_;
  const clocks::RegionalSettings settings_;
  ProgramValues values_;
};

}  // namespace app
