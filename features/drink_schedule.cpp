#include "features/drink_schedule.h"

#include "clock/timestamp.h"

namespace features {

void scheduleNextDrink(context::Context& ctx, std::int16_t minutesAhead, std::int16_t secondsAhead) {
  const clocks::Timestamp t = clocks::now(ctx.clock);
  ctx.values.nextDrinkTime = static_cast<float>(clocks::timeSerial(
      static_cast<std::int16_t>(clocks::hourOf(t)),
      static_cast<std::int16_t>(clocks::minuteOf(t) + minutesAhead),
      static_cast<std::int16_t>(clocks::secondOf(t) + secondsAhead)));
}

bool drinkIsDue(context::Context& ctx) {
  // Single precision puts 00:00:06 a little above its second: whole seconds, with the day.
  const clocks::Timestamp drink = ctx.values.nextDrinkTime;
  const std::int64_t due = clocks::dayOf(drink) * 86400LL + clocks::secondOfDay(drink);
  return clocks::secondOfDay(clocks::now(ctx.clock)) >= due;
}

}  // namespace features
