#pragma once
// A recipe picked at random, drawn in the middle of the home screen (rows 6-20), the menu moved up
// to row 21 and the recipe source address on row 22; then the next drink is scheduled 1 minute 45
// seconds ahead. Rows 1-5 (title, date, clock) are never touched. Returns to the main loop.

#include "context/context.h"

namespace features {

void DrinkShowcase(context::Context& ctx);

}  // namespace features
