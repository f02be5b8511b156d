#pragma once
// The home screen's header (title and date) and its menu line, which the other screens draw too.

#include "context/context.h"

namespace context {

// The title on row 3 and today's date on row 4 from column 3. Clears nothing: every caller has
// just cleared the screen. Leaves the colours at 15 on 0 and the cursor at row 5, column 1.
void drawHeader(Context& ctx);

// "F2 > Scroll", "F4 > Quiz" and "F9 > Quit" at columns 3, 30 and 60 of a row the caller has
// cleared, in the current colours; ends the line.
void drawMenuLine(Context& ctx, int row);

}  // namespace context
