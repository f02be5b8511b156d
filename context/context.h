#pragma once
// What a screen may use: the console, the clock, the regional settings, the random generator, the
// state table and the program-wide values. The program owns all of it and hands a Context to the
// screens, so a screen never sees the program's control flow.

#include <cstdint>
#include <string>

#include "clock/regional_settings.h"
#include "clock/wall_clock.h"
#include "console/text_console.h"
#include "content/recipe_book.h"
#include "content/state_table.h"
#include "runtime/random.h"

namespace context {

// The values start-up builds; a restart drops them all and the next start-up builds them anew.
struct ProgramValues {
  std::string blankRow;
  std::string titleText;
  float titleColumn = 0.0F;
  content::RecipeBook recipes;
  // The time of day the next drink is due, in single precision as the program keeps it.
  float nextDrinkTime = 0.0F;
  // The second of the day it was scheduled at, so a clock set back past it can be told.
  std::int32_t drinkScheduledSecond = 0;
  // The drink's second with its day (day * 86400 + second), worked out once when it is
  // scheduled: every pass of the home screen compares with it.
  std::int64_t drinkDueSecond = 0;
  // The day whose date the header shows, so the main loop can tell a new day has begun.
  std::int32_t headerDay = 0;
  // Length of the clock text on the home screen, so a shorter one blanks what it no longer covers.
  std::size_t clockTextLength = 0;
};

struct Context {
  console::TextConsole& console;
  clocks::WallClock& clock;
  const clocks::RegionalSettings& settings;
  // Kept across restarts: start-up reseeds only its upper bits.
  runtime::RandomGenerator& random;
  // One read cursor for the whole program; every reader rewinds it first.
  content::StateTable& states;
  ProgramValues& values;
  // Shown after every drink; fixed from start-up on.
  const std::string& recipeSourceAddress;
};

}  // namespace context
