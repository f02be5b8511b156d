#include "features/drink_showcase.h"

#include <string>

#include "console/colors.h"
#include "context/centre_column.h"
#include "context/header_and_menu.h"
#include "features/drink_schedule.h"
#include "runtime/rounding.h"

namespace features {

namespace color = console::color;

void DrinkShowcase(context::Context& ctx) {
  console::TextConsole& con = ctx.console;
  const auto drinkNumber = static_cast<int>(ctx.random.pickOneTo(content::recipeCount));
  con.checkKeyTraps();
  int lineIndex = 0;

  // From the bottom up, the menu on row 21 of an earlier drink included.
  for (int row = 21; row >= 6; --row) {
    con.setCursor(row, 1);
    con.printLine(ctx.values.blankRow);
  }
  con.setCursor(6, 1);

  for (;;) {
    ++lineIndex;
    const std::string& text = ctx.values.recipes.recipeLine(drinkNumber, lineIndex);
    const auto column = static_cast<float>(context::centreColumnValue(text));
    con.checkKeyTraps();
    // The closing line of tildes ends the recipe and is not shown.
    if (text.find(content::recipeEndMarker) != std::string::npos) break;
    std::string_view suffix;
    if (lineIndex == 1) {
      con.setColors(color::yellow, color::black);
      suffix = " (Drink)";
    }
    // Centred by the line alone: the name's suffix does not move it.
    con.tabTo(runtime::roundToInt(column));
    con.printText(text);
    con.printLine(suffix);
    if (lineIndex == 1) con.announce(console::Announcement::Kind::drink, text + " (Drink)");
    con.setColors(color::brightWhite, color::black);
  }

  con.setCursor(22, 1);
  con.printLine(ctx.values.blankRow);
  con.setCursor(22, 28);
  con.printLine(ctx.recipeSourceAddress);
  context::drawMenuLine(ctx, 21);

  scheduleNextDrink(ctx, 1, 45);
  con.checkKeyTraps();
}

}  // namespace features
