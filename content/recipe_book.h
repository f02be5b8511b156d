#pragma once
// The six drink recipes the home screen shows. Each recipe is a line array with indices 0-15:
// line n at index n from 1 on, the drink's name first and a closing line of 41 tildes last; index
// 0 and every index after the closing line hold the empty text. A line ends its recipe when it
// holds recipeEndMarker (20 tildes) anywhere; only the closing lines do.
//
// Texts are bytes shown through code page 437: two lines hold the single bytes 0xAE and 0xE8.

#include <array>
#include <string>
#include <string_view>

namespace content {

inline constexpr int recipeCount = 6;
inline constexpr int recipeSlots = 16;
inline constexpr std::string_view recipeEndMarker = "~~~~~~~~~~~~~~~~~~~~";

using Recipe = std::array<std::string, recipeSlots>;

class RecipeBook {
 public:
  // Creates the six arrays, every slot empty, then stores every line, recipe by recipe.
  void fillRecipeBook();
  // The text of recipe d (1-6) at index n (0-15). Throws runtime::FatalError("Subscript out of
  // range") outside those.
  const std::string& recipeLine(int d, int n) const;

 private:
  // No braced initializer: every slot is already the empty text, and value-initializing arrays of
  // strings in a local RecipeBook makes some compilers (Clang 14 over libstdc++) crash.
  std::array<Recipe, recipeCount> recipes_;
};

}  // namespace content
