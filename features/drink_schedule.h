#pragma once
// When the next drink is due. The schedule is a time of day, kept in single precision as the
// program keeps it, and compared in whole seconds: the first drink six seconds after start-up,
// each later one 1 minute 45 seconds after the showcase before it.
//
// A drink is due from its second on, not only within it, so a second no pass of the main loop
// fell in (a pause, a suspend, a stalled machine) delays the drink instead of ending the
// showcases for the day. A drink time past midnight keeps its day, so it is never due before the
// day changes, and the midnight restart schedules a new first drink.
//
// A clock that goes back past the moment the drink was scheduled (the autumn change of daylight
// saving time, a user setting the clock back) would leave the drink an hour or more away; the
// drink is scheduled again from the new time, with the same lead, so it comes at most 1 minute
// 45 seconds after the change. A clock that goes forward shows the drink at the first pass that
// has reached its second.

#include <cstdint>

#include "context/context.h"

namespace features {

// The next drink is due this far after one reading of the clock; the time of day carries seconds
// into minutes and minutes into hours.
void scheduleNextDrink(context::Context& ctx, std::int16_t minutesAhead, std::int16_t secondsAhead);

// Whether the time of day has reached the next drink's second; first, a clock set back past the
// moment of scheduling schedules the drink again from the new time.
bool drinkIsDue(context::Context& ctx);

}  // namespace features
