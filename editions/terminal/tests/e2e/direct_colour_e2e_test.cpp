// The real program on direct-colour terminals: the palette goes out as the VGA colours in RGB, in
// the form each description's setaf gives (38:2::R:G:B or 38:2:R:G:B), never as 256-colour
// numbers read as RGB. The home screen's title must be white and its date yellow, as RGB.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"

namespace {

using testing_support::CellColor;
using testing_support::PtyOptions;
using testing_support::PtySession;

class DirectColourE2e : public ::testing::TestWithParam<const char*> {};

// The first non-blank cell of the row from that column whose foreground is not the RGB colour,
// or nothing; a row without text fails too.
std::string firstCellNotIn(const PtySession& session, int row, int from, int to,
                           std::uint32_t rgb) {
  int letters = 0;
  for (int column = from; column <= to; ++column) {
    const auto cell = session.cell(row, column);
    if (cell.character == U' ') continue;
    ++letters;
    const CellColor& fg = cell.foreground;
    const std::uint32_t got =
        (std::uint32_t{fg.red} << 16) | (std::uint32_t{fg.green} << 8) | fg.blue;
    if (fg.kind != CellColor::Kind::Rgb || got != rgb || !cell.background.isPaletteBlack()) {
      return "row " + std::to_string(row) + " column " + std::to_string(column) + ": " +
             fg.describe() + " on " + cell.background.describe();
    }
  }
  return letters == 0 ? "row " + std::to_string(row) + " shows no text" : std::string();
}

TEST_P(DirectColourE2e, TheTitleIsWhiteAndTheDateYellowAsRgb) {
  PtyOptions options = testing_support::programOptions();
  options.extraEnvironment = {{"TERM", GetParam()}};
  PtySession session(options);
  const auto shown = [&] {
    return session.rowText(3).find("Orvelind Capitols/States") != std::string::npos &&
           session.text(4, 3, 2) != "  ";
  };
  ASSERT_TRUE(session.waitUntil(shown)) << session.screenDump();
  const auto right = [&] {
    // The title on row 3; the date from column 3 up to the clock's field.
    return firstCellNotIn(session, 3, 1, 80, 0xFFFFFF).empty() &&
           firstCellNotIn(session, 4, 3, 40, 0xFFFF55).empty();
  };
  session.waitUntil(right);
  EXPECT_EQ(firstCellNotIn(session, 3, 1, 80, 0xFFFFFF), "") << session.screenDump();
  EXPECT_EQ(firstCellNotIn(session, 4, 3, 40, 0xFFFF55), "") << session.screenDump();
  session.sendKeys("\x1b");
  EXPECT_EQ(session.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, DirectColourE2e,
                         ::testing::Values("xterm-direct", "kitty-direct", "tmux-direct"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
