#pragma once
// The list that F2 opens: the fifty states with their capitals, one record a second, in the
// window of rows 7-21 between the heading on row 6 and the stop prompt on row 22. E or S (either
// case) stops the list; then C (either case) restarts the program. Never returns.

#include "context/context.h"

namespace features {

[[noreturn]] void StateScroll(context::Context& ctx);

}  // namespace features
