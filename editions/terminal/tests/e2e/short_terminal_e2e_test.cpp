// A terminal of fewer rows than the grid's, as most terminal windows open (80x24) and a tmux pane
// in one (80x23): the grid is shown without the rows every screen leaves blank, row 25 first,
// then row 1, then row 2, chosen by the terminal's height alone. Every screen must then read
// exactly as on 80x25 without those rows; below 22 rows the notice asks for room.
//
// Each screen is reached on the short terminal, then the terminal grows to 80x25 and shrinks
// back: the grid must read the same at both sizes, cell for cell (character, colours, blink),
// with the rows the short one leaves off blank at 80x25. The home screen's clock field ticks
// meanwhile and is left out of the comparison.
//
// The tmux case attaches tmux to a pseudo-terminal of 80x24, in a server of its own on a socket
// file named after this process, and ends only that server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/expected_rows.h"
#include "tests/support/key_names.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"
#include "tests/support/terminal_state.h"

namespace {

using namespace std::chrono_literals;
using terminal_state::expectEndedWithTerminalAsFound;
using terminal_state::homeScreenShown;
using terminal_state::rowContaining;
using testing_support::EmulatedCell;
using testing_support::gridOrigin;
using testing_support::PtyOptions;
using testing_support::PtySession;

using testing_support::xtermKeys::f2;
using testing_support::xtermKeys::f4;

// The grid rows a terminal of that height shows, counted from 1.
int firstShownRow(int height) {
  return height >= 24 ? 1 : 25 - height;
}
int lastShownRow(int height) {
  return height >= 25 ? 25 : 24;
}

// The grid as a terminal shows it: for each grid row 1-25 its 80 cells, or none where the
// terminal leaves the row off.
using GridView = std::vector<std::optional<std::vector<EmulatedCell>>>;

// On the terminal's first `height` rows (all of them unless told).
GridView gridView(const PtySession& session, std::optional<int> height = std::nullopt) {
  const int rows = height.value_or(session.rows());
  const testing_support::GridOrigin origin = gridOrigin(rows, session.columns());
  GridView view(26);
  for (int row = 1; row <= 25; ++row) {
    const int terminalRow = origin.row + row - 1;
    if (terminalRow < 1 || terminalRow > rows) continue;
    std::vector<EmulatedCell> cells;
    for (int column = 0; column < 80; ++column) {
      cells.push_back(session.cell(terminalRow, origin.column + column));
    }
    view[static_cast<std::size_t>(row)] = std::move(cells);
  }
  return view;
}

bool sameColour(const testing_support::CellColor& a, const testing_support::CellColor& b) {
  return a.kind == b.kind && a.index == b.index && a.red == b.red && a.green == b.green &&
         a.blue == b.blue;
}

// As the eye sees them: a blank shows only its background (the writer leaves a blank whose
// foreground alone changed as it is).
bool sameCell(const EmulatedCell& a, const EmulatedCell& b) {
  if (a.character == U' ' && b.character == U' ') {
    return sameColour(a.background, b.background) && a.reverse == b.reverse;
  }
  return a.character == b.character && sameColour(a.foreground, b.foreground) &&
         sameColour(a.background, b.background) && a.bold == b.bold && a.blink == b.blink &&
         a.reverse == b.reverse;
}

// The rows two views both show that differ, the home clock's field (row 4 from column 58) aside;
// and every row only the first shows must be blank. Empty when they agree.
std::string differences(const GridView& whole, const GridView& part) {
  std::ostringstream out;
  for (int row = 1; row <= 25; ++row) {
    const auto& a = whole[static_cast<std::size_t>(row)];
    const auto& b = part[static_cast<std::size_t>(row)];
    if (!a) continue;
    for (int column = 0; column < 80; ++column) {
      if (row == 4 && column >= 57) break;
      const EmulatedCell& cell = (*a)[static_cast<std::size_t>(column)];
      const bool differs =
          b ? !sameCell(cell, (*b)[static_cast<std::size_t>(column)]) : cell.character != U' ';
      if (differs) {
        out << "grid row " << row << (b ? " differs" : " is left off but not blank")
            << " from column " << column + 1 << "; ";
        break;
      }
    }
  }
  return out.str();
}

class ShortTerminalE2e : public testing::TestWithParam<int> {
 protected:
  ShortTerminalE2e() : session_(options()) {}

  static PtyOptions options() {
    PtyOptions options = testing_support::programOptions();
    options.rows = GetParam();
    options.timeZone = "UTC0";
    return options;
  }

  // The terminal shows grid rows firstShownRow-lastShownRow, one to a terminal row.
  void expectEveryRowAGridRow() {
    const testing_support::GridOrigin origin = gridOrigin(session_);
    EXPECT_EQ(origin.row + firstShownRow(GetParam()) - 1, 1);
    EXPECT_EQ(origin.row + lastShownRow(GetParam()) - 1, GetParam());
  }

  // The screen now, at this height and at 80x25, then at this height again: the same grid.
  void expectSameAt80x25(const char* screen) {
    SCOPED_TRACE(screen);
    const int height = GetParam();
    expectEveryRowAGridRow();
    const GridView shortView = gridView(session_);
    session_.resize(25, 80);
    GridView whole;
    ASSERT_TRUE(session_.waitUntil([&] {
      whole = gridView(session_);
      return differences(whole, shortView).empty();
    })) << differences(whole, shortView)
        << "\n"
        << session_.screenDump();
    session_.resize(height, 80);
    GridView again;
    ASSERT_TRUE(session_.waitUntil([&] {
      again = gridView(session_);
      return differences(whole, again).empty();
    })) << differences(whole, again)
        << "\n"
        << session_.screenDump();
  }

  // The quiz option row (grid rows 9-11) that blinks, or 0.
  int blinkingOption() const {
    const testing_support::GridOrigin origin = gridOrigin(session_);
    for (int row = 9; row <= 11; ++row) {
      if (session_.cell(origin.row + row - 1, 45).blink) return row;
    }
    return 0;
  }

  PtySession session_;
};

TEST_P(ShortTerminalE2e, EveryScreenReadsAsOn80x25WithoutItsLeftOffRows) {
  ASSERT_TRUE(session_.waitUntil([&] { return homeScreenShown(session_); }))
      << session_.screenDump();
  ASSERT_NO_FATAL_FAILURE(expectSameAt80x25("the home screen"));

  // The first drink comes six seconds after start-up.
  ASSERT_TRUE(session_.waitUntil(
      [&] {
        return testing_support::gridShows(session_, {testing_support::menuRow(21)}) &&
               rowContaining(session_, " (Drink)").has_value();
      },
      15s))
      << session_.screenDump();
  ASSERT_NO_FATAL_FAILURE(expectSameAt80x25("the drink"));

  session_.sendKeys(f2);
  ASSERT_TRUE(session_.waitUntil([&] {
    return testing_support::gridShows(
        session_,
        {testing_support::listHeadings(), testing_support::recordRow(7, "Alabama", "Montgomery"),
         testing_support::stopPrompt()});
  })) << session_.screenDump();
  session_.sendKeys("s");
  ASSERT_TRUE(session_.waitUntil([&] {
    return testing_support::gridShows(session_, {testing_support::continuePrompt()});
  })) << session_.screenDump();
  ASSERT_NO_FATAL_FAILURE(expectSameAt80x25("the list stopped"));
  session_.sendKeys("c");
  ASSERT_TRUE(session_.waitUntil([&] { return homeScreenShown(session_); }))
      << session_.screenDump();

  session_.sendKeys(f4);
  ASSERT_TRUE(session_.waitUntil([&] {
    return testing_support::gridShows(session_, {testing_support::quizPrompt()}) &&
           blinkingOption() == 0;
  })) << session_.screenDump();
  session_.sendKeys("2");
  // The answer blinks for five seconds.
  ASSERT_TRUE(session_.waitUntil([&] { return blinkingOption() > 0; })) << session_.screenDump();
  ASSERT_NO_FATAL_FAILURE(expectSameAt80x25("a quiz answer"));

  session_.sendKeys("\x03");
  ASSERT_TRUE(session_.waitUntil([&] {
    return rowContaining(session_, "Press any key to return to system").has_value();
  })) << session_.screenDump();
  ASSERT_NO_FATAL_FAILURE(expectSameAt80x25("the break prompt"));
  session_.sendKeys("k");
  expectEndedWithTerminalAsFound(session_, 0);
}

INSTANTIATE_TEST_SUITE_P(Heights, ShortTerminalE2e, testing::Values(24, 23, 22),
                         [](const testing::TestParamInfo<int>& param) {
                           return "80x" + std::to_string(param.param);
                         });

// From 80x25 to 80x23 and back: the home screen stays whole, its title on row 2, then on row 3.
TEST(ShortTerminalResizeE2e, From80x25To80x23AndBackTheHomeScreenStaysWhole) {
  PtySession session(testing_support::programOptions());
  ASSERT_TRUE(session.waitUntil([&] { return homeScreenShown(session); })) << session.screenDump();
  for (const int rows : {23, 25}) {
    session.resize(rows, 80);
    ASSERT_TRUE(session.waitUntil([&] {
      return homeScreenShown(session) &&
             rowContaining(session, "Orvelind Capitols/States") == (rows == 23 ? 2 : 3);
    })) << session.screenDump();
  }
  session.sendKeys("\x1b");
  expectEndedWithTerminalAsFound(session, 0);
}

// Below 22 rows the notice asks for the whole grid; at 22 the grid is back.
TEST(ShortTerminalNoticeE2e, At80x21TheNoticeAsksForRoomAndAt80x22TheGridIsBack) {
  PtySession session(testing_support::programOptions());
  ASSERT_TRUE(session.waitUntil([&] { return homeScreenShown(session); })) << session.screenDump();
  session.resize(21, 80);
  ASSERT_TRUE(testing_support::waitForScreen(
      session, testing_support::joined(
                   {testing_support::textOnly(
                       1, "Please enlarge the terminal to at least 80x25 (it is now 80x21).")},
                   testing_support::blankRows(2, 21))))
      << session.screenDump();
  session.resize(22, 80);
  ASSERT_TRUE(session.waitUntil([&] { return homeScreenShown(session); })) << session.screenDump();
  session.sendKeys("\x1b");
  expectEndedWithTerminalAsFound(session, 0);
}

// tmux attached on an 80x24 pseudo-terminal, in its own server: its status line takes the last
// row, so the pane, and the program, has 80x23.
class TmuxOnAPty {
 public:
  TmuxOnAPty()
      : socket_((std::filesystem::temp_directory_path() /
                 ("orvelind-short-" + std::to_string(getpid()) + ".tmux"))
                    .string()),
        session_(options()) {}
  ~TmuxOnAPty() {
    testing_support::CommandOptions kill;
    kill.argv = {"tmux", "-S", socket_, "kill-server"};
    testing_support::runCommand(kill, 10s);
    std::error_code ignored;
    std::filesystem::remove(socket_, ignored);
  }
  TmuxOnAPty(const TmuxOnAPty&) = delete;
  TmuxOnAPty& operator=(const TmuxOnAPty&) = delete;

  static bool installed() {
    testing_support::CommandOptions version;
    version.argv = {"tmux", "-V"};
    return testing_support::runCommand(version, 10s).status == 0;
  }

  PtySession& session() { return session_; }
  // The pane is the terminal less its last row.
  int paneRows() const { return session_.rows() - 1; }

 private:
  PtyOptions options() const {
    PtyOptions options;
    options.rows = 24;
    options.argv = {"/usr/bin/tmux",
                    "-S",
                    socket_,
                    "-f",
                    "/dev/null",
                    "new-session",
                    testing_support::programPath()};
    options.timeZone = "UTC0";
    return options;
  }

  std::string socket_;
  PtySession session_;
};

TEST(ShortTerminalTmuxE2e, APaneUnderTheStatusLineShowsEachScreenAsAt80x25) {
  if (!TmuxOnAPty::installed()) GTEST_SKIP() << "tmux is not installed";
  TmuxOnAPty tmux;
  PtySession& session = tmux.session();
  const auto view = [&] { return gridView(session, tmux.paneRows()); };
  const auto shows = [&](const testing_support::ShownRow& row) {
    const GridView shown = view();
    const auto& cells = shown[static_cast<std::size_t>(row.row)];
    if (!cells) return false;
    std::string text;
    for (const EmulatedCell& cell : *cells) text += testing_support::utf8(cell.character);
    return text.rfind(row.text, 0) == 0;
  };
  ASSERT_TRUE(session.waitUntil([&] { return shows(testing_support::titleRow()); }))
      << session.screenDump();

  // Each screen in the pane of 23 rows, then in one of 25 (the terminal made 26 rows high), then
  // in 23 again.
  // Waits for the pane to show `wanted` again after a resize.
  const auto expectShownAgain = [&](const GridView& wanted) {
    GridView shown;
    ASSERT_TRUE(session.waitUntil([&] {
      shown = view();
      return differences(shown, wanted).empty();
    })) << differences(shown, wanted)
        << "\n"
        << session.screenDump();
  };
  const auto expectSameAt80x25 = [&](const char* screen) {
    SCOPED_TRACE(screen);
    const GridView shortView = view();
    session.resize(26, 80);
    ASSERT_NO_FATAL_FAILURE(expectShownAgain(shortView));
    const GridView whole = view();
    session.resize(24, 80);
    ASSERT_NO_FATAL_FAILURE(expectShownAgain(whole));
  };

  ASSERT_NO_FATAL_FAILURE(expectSameAt80x25("the home screen"));
  ASSERT_TRUE(
      session.waitUntil([&] { return rowContaining(session, " (Drink)").has_value(); }, 15s))
      << session.screenDump();
  ASSERT_NO_FATAL_FAILURE(expectSameAt80x25("the drink"));
  session.sendKeys(f2);
  ASSERT_TRUE(session.waitUntil([&] { return shows(testing_support::stopPrompt()); }))
      << session.screenDump();
  session.sendKeys("s");
  ASSERT_TRUE(session.waitUntil([&] { return shows(testing_support::continuePrompt()); }))
      << session.screenDump();
  ASSERT_NO_FATAL_FAILURE(expectSameAt80x25("the list stopped"));
  session.sendKeys("\x03");
  ASSERT_TRUE(session.waitUntil([&] {
    return rowContaining(session, "Press any key to return to system").has_value();
  })) << session.screenDump();
  ASSERT_NO_FATAL_FAILURE(expectSameAt80x25("the break prompt"));
}

}  // namespace
