#include "features/drink_schedule.h"

#include "clock/timestamp.h"
#include "runtime/idle_path.h"

namespace features {

namespace {

// The drink's second, counted from the start of the day it was scheduled on. Single precision
// puts 00:00:06 a little above its second: whole seconds, with the day.
std::int64_t dueSecond(const context::ProgramValues& values) {
  const clocks::Timestamp drink = values.nextDrinkTime;
  return clocks::dayOf(drink) * 86400LL + clocks::secondOfDay(drink);
}

// From one reading of the clock, t.
void scheduleFrom(context::Context& ctx, clocks::Timestamp t, int minutesAhead, int secondsAhead) {
  ctx.values.nextDrinkTime = static_cast<float>(
      clocks::timeSerial(static_cast<std::int16_t>(clocks::hourOf(t)),
                         static_cast<std::int16_t>(clocks::minuteOf(t) + minutesAhead),
                         static_cast<std::int16_t>(clocks::secondOf(t) + secondsAhead)));
  ctx.values.drinkScheduledSecond = clocks::secondOfDay(t);
  ctx.values.drinkDueSecond = dueSecond(ctx.values);
}

}  // namespace

void scheduleNextDrink(context::Context& ctx, std::int16_t minutesAhead,
                       std::int16_t secondsAhead) {
  scheduleFrom(ctx, clocks::now(ctx.clock), minutesAhead, secondsAhead);
}

ORVELIND_IDLE_PATH bool drinkIsDue(context::Context& ctx) {
  const clocks::Timestamp t = clocks::now(ctx.clock);
  const std::int32_t second = clocks::secondOfDay(t);
  const std::int64_t due = ctx.values.drinkDueSecond;
  if (second < ctx.values.drinkScheduledSecond) {
    const auto lead = static_cast<int>(due - ctx.values.drinkScheduledSecond);
    scheduleFrom(ctx, t, 0, lead);
    return false;
  }
  return second >= due;
}

}  // namespace features
