/*
 * Paints the title, date and menu through the context's shared console, so cursor and colours
 * carry over between calls.
 */
#include "context/header_and_menu.h"

#include "clock/time_format.h"
#include "clock/timestamp.h"
#include "console/colors.h"
#include "runtime/rounding.h"

namespace context {

namespace color = console::color;

void drawHeader(Context& ctx) {
  console::TextConsole& con = ctx.console;
  con.setColors(color::brightWhite, color::black);
  // A tie goes to the even column: 28.5 gives 28.
  con.setCursor(3, runtime::roundToInt(ctx.values.titleColumn));
  // The line end brings the cursor to row 4, where the date goes.
  con.printLine(ctx.values.titleText);
  con.setColors(color::yellow, color::black);
  con.tabTo(3);
  // One reading serves both the stored day and the printed date, so midnight cannot fall between
  // them.
  const clocks::Timestamp today = clocks::now(ctx.clock);
  ctx.values.headerDay = clocks::dayOf(today);
  con.printLine(clocks::formatTimestamp(today, "mmmm dd, yyyy  dddd", ctx.settings));
  con.setColors(color::brightWhite, color::black);
}

void drawMenuLine(Context& ctx, int row) {
  console::TextConsole& con = ctx.console;
  con.setCursor(row, 3);
  con.printText("F2 > Scroll");
  // The first label fills columns 3-13 and the second 30-38, so both tabs move forward on the same
  // row.
  con.tabTo(30);
  con.printText("F4 > Quiz");
  con.tabTo(60);
  con.printLine("F9 > Quit");
}

}  // namespace context
