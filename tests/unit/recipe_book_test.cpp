// The recipe book byte for byte: every line's length, the closing line's index, the empty slots,
// the two bytes above 127 and the refused indices.

#include "content/recipe_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fatal_error.h"

namespace {

using content::RecipeBook;

RecipeBook filledBook() {
  RecipeBook book;
  book.fillRecipeBook();
  return book;
}

TEST(RecipeBook, EveryLineHasItsLengthAndEachRecipeOneClosingLine) {
  // Line lengths from index 1, the closing line (41 tildes) last.
  const std::vector<std::vector<std::size_t>> lengths = {
      {36, 11, 40, 18, 32, 51, 12, 41},     {23, 11, 50, 50, 13, 48, 48, 41},
      {22, 11, 46, 16, 22, 49, 21, 18, 41}, {28, 59, 53, 48, 1, 62, 15, 36, 52, 32, 41},
      {18, 11, 38, 26, 18, 30, 46, 15, 41}, {31, 11, 70, 37, 18, 37, 22, 28, 28, 26, 26, 41},
  };
  // Each value is the size of the matching list above, since the closing line comes last: recipe 1
  // has 8 lengths and closes at 8. Adding a line to a recipe therefore changes both tables.
  const std::vector<int> closingIndex = {8, 8, 9, 11, 9, 12};
  const RecipeBook book = filledBook();
  for (int d = 1; d <= 6; ++d) {
    EXPECT_EQ(book.recipeLine(d, 0), "") << "recipe " << d;
    // Slot 0 can be read but is empty, so the walk starts at 1. Slots past the closing line must
    // be empty too, which catches a stray line left behind it.
    for (int n = 1; n < content::recipeSlots; ++n) {
      const std::string& line = book.recipeLine(d, n);
      const auto& want = lengths[static_cast<std::size_t>(d - 1)];
      if (n <= static_cast<int>(want.size())) {
        EXPECT_EQ(line.size(), want[static_cast<std::size_t>(n - 1)])
            << d << "/" << n << ": " << line;
      } else {
        EXPECT_EQ(line, "") << d << "/" << n;
      }
      const bool closes = line.find(content::recipeEndMarker) != std::string::npos;
      EXPECT_EQ(closes, n == closingIndex[static_cast<std::size_t>(d - 1)]) << d << "/" << n;
    }
    EXPECT_EQ(book.recipeLine(d, closingIndex[static_cast<std::size_t>(d - 1)]),
              std::string(41, '~'));
  }
}

TEST(RecipeBook, ExactTextsWhereSpacesAndHighBytesMatter) {
  struct Case {
    int d, n;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1, 1, "Watermelon Lemonade with Kiwi Splash"},
      {2, 6, "1 package (0.14 oz) strawberry-flavored Aink mix"},
      {3, 8, "Sugar, if desired "},
      {4, 4, "bothginger ale and lemon/lime in equal portions."},
      {4, 5, " "},
      {5, 3, "1 medium orange (about 1 cup), peeled "},
      {5, 7, std::string("1 (6 ounce) Yoplait") + '\xAE' + " Light very vanilla yogurt"},
      {5, 8, "1/2 cup of ice "},
      {6, 3,
       std::string("1 container (6 oz) Yoplait Thick & Creamy cr") + '\xE8' +
           "me caramel low-fat yogurt"},
  };
  const RecipeBook book = filledBook();
  for (const Case& c : cases) EXPECT_EQ(book.recipeLine(c.d, c.n), c.text) << c.d << "/" << c.n;
  // Offsets count from 0: 19 bytes come before the first high byte and 44 before the second. Each
  // is a single byte; held as two-byte UTF-8 it would make its line one longer than the 46 and 70
  // the length table expects.
  EXPECT_EQ(book.recipeLine(5, 7)[19], '\xAE');
  EXPECT_EQ(book.recipeLine(6, 3)[44], '\xE8');
}

TEST(RecipeBook, IndicesOutsideTheArraysAreSubscriptOutOfRange) {
  const RecipeBook book = filledBook();
  // The pairs try slots -1 and 16, then recipes 0 and 7. Slot 0 is missing on purpose: it is a
  // valid, empty slot, while recipe 0 does not exist.
  for (const auto& [d, n] : std::vector<std::pair<int, int>>{{1, -1}, {1, 16}, {0, 1}, {7, 1}}) {
    try {
      book.recipeLine(d, n);
      // Reached only when the call returns; without it an index that was let through would pass
      // unnoticed.
      ADD_FAILURE() << d << "/" << n;
    } catch (const runtime::FatalError& error) {
      EXPECT_EQ(error.message(), "Subscript out of range");
    }
  }
}

}  // namespace
