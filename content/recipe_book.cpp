// The recipes exactly as they are shown, trailing spaces and all. The source stays ASCII: the two
// bytes above 127 are written as escapes, and each escape is a string of its own so that no
// following letter can be read as part of it.

#include "content/recipe_book.h"

#include <initializer_list>

#include "runtime/fatal_error.h"

namespace content {

namespace {

constexpr std::string_view closingLine = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~";

const std::array<std::initializer_list<std::string_view>, recipeCount>& recipeTexts() {
  // Kept as laid out: each recipe as written, an escape a string of its own.
  // clang-format off
  static const std::array<std::initializer_list<std::string_view>, recipeCount> texts = {{
      {"Watermelon Lemonade with Kiwi Splash", "Ingredients",
       "4 kiwifruit, peeled and cut into fourths", "1 tablespoon sugar",
       "8 cups cubed seedless watermelon", "2 cans (12 ounces each) frozen lemonade concentrate",
       "4 cups water", closingLine},
      {"Strawberry-Citrus Slush", "Ingredients",
       "1 can (46 oz) pink grapefruit juice (about 6 cups)",
       "1 can (12 oz) frozen (thawed) lemonade concentrate", "1/2 cup sugar",
       "1 package (0.14 oz) strawberry-flavored Aink mix",
       "1 bottles (2 liter) ginger ale, chilled (8 cups)", closingLine},
      {"Iced Vanilla Soy Latte", "Ingredients", "1/2 cup ground espresso or French roast coffee",
       "1 1/2 cups water", "2 cups vanilla soymilk",
       "2 teaspoons caramel or chocolate fat-free topping", "Ice cubes, as desired",
       "Sugar, if desired ", closingLine},
      {"How to Make a Shirley Temple",
       "If you don't like ginger ale, or don't have any, substitute",
       "lemon/lime soda. Some Shirley Temple recipes even use",
       "bothginger ale and lemon/lime in equal portions.", " ",
       "Other non-alcoholic versions of the traditional Shirley Temple", "recipe include:",
       "lemon/lime soda with pineapple juice",
       "cola instead of either ginger ale or lemon/lime soda", "cranberry juice and orange juice",
       closingLine},
      {"Super Energy Drink", "Ingredients", "1 medium orange (about 1 cup), peeled ",
       "3/4 cup light coconut milk", "1 tablespoon honey", "1 tablespoon grounded flaxseed",
       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line, split at its escape
       "1 (6 ounce) Yoplait" "\xAE" " Light very vanilla yogurt", "1/2 cup of ice ", closingLine},
      {"Spiced Caramel-Banana Smoothies", "Ingredients",
       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line, split at its escape
       "1 container (6 oz) Yoplait Thick & Creamy cr" "\xE8" "me caramel low-fat yogurt",
       "1 ripe medium banana, cut into chunks", "1 1/4 cups soymilk",
       "1 tablespoon caramel fat-free topping", "1 1/2 cups crushed ice",
       "1/4 teaspoon ground cinnamon", "1/8 teaspoon ground cardamom",
       "1/8 teaspoon ground ginger", "1/8 teaspoon ground cloves", closingLine},
  }};
  // clang-format on
  return texts;
}

}  // namespace

void RecipeBook::fillRecipeBook() {
  recipes_ = {};
  for (std::size_t d = 0; d < recipes_.size(); ++d) {
    std::size_t index = 1;
    for (const std::string_view line : recipeTexts()[d]) recipes_[d][index++] = std::string(line);
  }
}

const std::string& RecipeBook::recipeLine(int d, int n) const {
  if (d < 1 || d > recipeCount || n < 0 || n >= recipeSlots) {
    throw runtime::FatalError("Subscript out of range", "recipeLine");
  }
  return recipes_[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(n)];
}

}  // namespace content
