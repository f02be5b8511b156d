/*
 * Runs the program from start-up to exit status. runProgram builds a console, a generator and a
 * Program on the given surface; run() then repeats start-up and the home-screen loop until an
 * exception ends them. That loop redraws the clock, reacts to keys, and looks for a new day or a
 * due drink, while the key traps open the other screens through the same ctx_. The result comes
 * back as an Outcome, which belongs in leaveReport only after runProgram has restored the surface.
 */
#include "app/program.h"

#include <csignal>
#include <cstdio>
#include <utility>

#include "clock/timestamp.h"
#include "console/colors.h"
#include "context/centre_column.h"
#include "context/header_and_menu.h"
#include "features/capital_quiz.h"
#include "features/drink_schedule.h"
#include "features/drink_showcase.h"
#include "features/state_scroll.h"
#include "runtime/idle_path.h"

namespace app {

namespace color = console::color;

// ctx_ is declared last in the class, so the members handed to it here are already constructed;
// keep that order.
Program::Program(console::TextConsole& console, clocks::WallClock& clock,
                 clocks::RegionalSettings settings, runtime::RandomGenerator& random,
                 std::string recipeSourceAddress)
    : console_(console),
      clock_(clock),
      settings_(std::move(settings)),
      recipeSourceAddress_(std::move(recipeSourceAddress)),
      random_(random),
      ctx_{console_, clock_, settings_, random_, states_, values_, recipeSourceAddress_} {}

Outcome Program::run() {
  for (;;) {
    try {
      StartUp();
      MainLoop();
    } catch (const console::RestartRequest&) {
      // The traps are already off; the screen, the unread keys, the generator and the clock
      // carry over.
      continue;
    } catch (const console::EndRequest& end) {
      return {end.status, {}};
    } catch (const runtime::FatalError& error) {
      // Braces evaluate left to right: the error is reported on the screen first, which yields the
      // status, then its text is copied into the outcome.
      return {console_.reportFatalError(error), error.what()};
    }
  }
}

void Program::StartUp() {
  values_ = context::ProgramValues{};
  console::TextConsole& con = console_;
  con.setTextMode();
  con.setScreenWidth(80);
  values_.blankRow = std::string(80, ' ');
  con.checkKeyTraps();
  values_.titleText = "Orvelind Capitols/States";
  con.checkKeyTraps();
  values_.titleColumn = static_cast<float>(context::centreColumnValue(values_.titleText));
  con.checkKeyTraps();
  // The seed is the time of day; only the generator's upper bits change.
  random_.seedRandom(static_cast<double>(clocks::secondsSinceMidnight(clock_)));
  con.checkKeyTraps();
  values_.recipes.fillRecipeBook();
  con.checkKeyTraps();

  con.clearScreen();
  context::drawHeader(ctx_);

  con.setCursor(7, 29);
  con.setColors(color::lightMagenta, color::black);
  con.printLine("(by Wendelmoor)");
  con.setColors(color::brightWhite, color::black);

  // The 80 blanks match the screen width, so printing them from column 1 covers the whole row
  // before the menu goes there.
  con.setCursor(22, 1);
  con.printLine(values_.blankRow);
  context::drawMenuLine(ctx_, 22);
  con.announce(console::Announcement::Kind::prompt, "F2 > Scroll, F4 > Quiz, F9 > Quit");
}

// Called at the top of each MainLoop, because a restart leaves the traps off. The F9 handler does
// not return: QuitSequence throws through it.
void Program::armTraps() {
  console::TextConsole& con = console_;
  con.armKeyTrap(console::trapKey::f2);
  con.setKeyTrapHandler(console::trapKey::f2, [this] { features::StateScroll(ctx_); });
  con.armKeyTrap(console::trapKey::f4);
  con.setKeyTrapHandler(console::trapKey::f4, [this] { features::CapitalQuiz(ctx_); });
  con.armKeyTrap(console::trapKey::f9);
  con.setKeyTrapHandler(console::trapKey::f9, [this] { QuitSequence(); });
}

ORVELIND_IDLE_PATH void Program::MainLoop() {
  console::TextConsole& con = console_;
  armTraps();

  // The first drink, six seconds from now.
  features::scheduleNextDrink(ctx_, 0, 6);
  con.checkKeyTraps();

  for (;;) {
    const std::string key = con.readKey();

    // The clock is redrawn before the key is looked at; an empty key just goes on to the day and
    // drink checks.
    showClock();

    if (!key.empty() && key[0] == console::escapeCode) QuitSequence();
    con.checkKeyTraps();

    // A new day: once, at the first pass that sees it, also when no pass fell in its first
    // moments (a pause, a suspend, a sleeping machine).
    const bool newDay = clocks::dayOf(clocks::now(clock_)) != values_.headerDay;
    con.checkKeyTraps();
    // This throws, so a drink due in the same pass is not shown before the restart.
    if (newDay) con.restartProgram();

    const bool drinkDue = features::drinkIsDue(ctx_);
    con.checkKeyTraps();
    if (drinkDue) features::DrinkShowcase(ctx_);
  }
}

ORVELIND_IDLE_PATH void Program::showClock() {
  console::TextConsole& con = console_;
  con.setCursor(4, 58);
  std::string text = clockPattern_.format(clocks::now(clock_), settings_);
  const std::size_t length = text.size();
  // 1:00:00 PM is shorter than 12:59:59 PM: blank the cells only the old text covered.
  if (length < values_.clockTextLength) text.append(values_.clockTextLength - length, ' ');
  // Keeps the length before padding. Going from 12:59:59 PM (11) to 1:00:00 PM (10) adds one blank
  // and stores 10, so the next pass adds none.
  values_.clockTextLength = length;
  con.printLine(text);
}

void Program::QuitSequence() {
  console::TextConsole& con = console_;
  con.setTextMode();
  con.setScreenWidth(80);
  con.setColors(color::brightWhite, color::black);
  // The whole screen, also when a narrowed listing window is in force.
  con.resetViewport();
  con.clearScreen();
  con.endProgram();
}

namespace {

// A function of its own so that the program, generator and console are destroyed, on return or by
// an exception, before runProgram restores the surface.
Outcome runOnSurface(console::Surface& surface, clocks::WallClock& clock,
                     clocks::RegionalSettings settings) {
  console::TextConsole con(surface, clock);
  runtime::RandomGenerator random;
  Program program(con, clock, std::move(settings), random);
  return program.run();
}

}  // namespace

Outcome runProgram(console::Surface& surface, clocks::WallClock& clock,
                   clocks::RegionalSettings settings) {
  Outcome outcome;
  try {
    outcome = runOnSurface(surface, clock, std::move(settings));
  } catch (const console::SurfaceGone& gone) {
    outcome = {gone.status, {}, gone.signal};
  }
  surface.restore();
  return outcome;
}

int leaveReport(const Outcome& outcome) {
  if (!outcome.fatalMessage.empty())
    std::fprintf(stderr, "orvelind: %s\n", outcome.fatalMessage.c_str());
  if (outcome.signal != 0) {
    // The default action goes back first, or an installed handler would catch the raised signal
    // instead of the process ending.
    std::signal(outcome.signal, SIG_DFL);
    std::raise(outcome.signal);
  }
  return outcome.status;
}

}  // namespace app
