// The whole program on simulated time: the home screen, its clock, the midnight restart and the
// ways out, as a user at the keyboard would meet them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/console_screen_text.h"
#include "tests/support/expected_rows.h"
#include "tests/support/program_run.h"

namespace {

using clocks::LocalDateTime;
using testing_support::homeDateRow;
using testing_support::homeScreenRows;
using testing_support::ProgramRun;
using testing_support::screenShows;
using testing_support::textOnly;
namespace keys = testing_support::keys;
namespace ts = testing_support;

// 22 December 2026 is a Tuesday.
constexpr LocalDateTime morning{2026, 12, 22, 10, 59, 57, 0};
const std::string tuesday = "December 22, 2026  Tuesday";

TEST(HomeScreen, RowsColoursAndBlanksAsStartUpLeavesThem) {
  ProgramRun run(morning);
  run.terminal.wait(0.5);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(run.shown(), homeScreenRows(tuesday, "10:59:57 AM")));
  EXPECT_TRUE(ts::backgroundsAllBlack(run.shown()));
  for (int row = 1; row <= console::screenRows; ++row) {
    for (int column = 1; column <= console::screenColumns; ++column) {
      EXPECT_FALSE(run.shown().cell(row, column).blink) << row << "," << column;
    }
  }
  // Where start-up and the first clock leave the console.
  EXPECT_EQ(run.console.screen().colors(), (console::ColorPair{15, 0}));
  EXPECT_EQ(run.console.screen().cursorRow(), 5);
  EXPECT_EQ(run.console.screen().cursorColumn(), 1);
}

TEST(HomeScreen, ClockFollowsTheTimeOfDay) {
  struct Case {
    double after;
    std::string field;
  };
  const std::vector<Case> cases = {
      {0.2, "10:59:57 AM"},  {1.1, "10:59:58 AM"},  {2.9, "10:59:59 AM"},
      {3.05, "11:00:00 AM"}, {63.5, "11:01:00 AM"},
  };
  for (const Case& c : cases) {
    ProgramRun run(morning);
    run.terminal.wait(c.after);
    ASSERT_FALSE(run.run());
    EXPECT_TRUE(screenShows(run.shown(), {homeDateRow(tuesday, c.field)}))
        << "after " << c.after << " s";
  }
}

TEST(HomeScreen, ShorterClockTextLeavesNothingOfTheLongerOne) {
  ProgramRun run({2026, 12, 22, 12, 59, 59, 0});
  run.terminal.wait(1.2);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(run.shown(), {homeDateRow(tuesday, "1:00:00 PM")}));
}

TEST(HomeScreen, ClockUsesTheRegionalForm) {
  struct Case {
    clocks::RegionalSettings settings;
    std::string field;
  };
  const std::vector<Case> cases = {
      {{clocks::LongTimeForm::twelveHourWithSuffix, ":"}, "9:05:07 PM"},
      {{clocks::LongTimeForm::twentyFourHour, "."}, "21.05.07"},
      {{clocks::LongTimeForm::twelveHourWithoutSuffix, ":"}, "9:05:07"},
  };
  for (const Case& c : cases) {
    ProgramRun run({2026, 5, 1, 21, 5, 7, 0}, c.settings);
    run.terminal.wait(0.5);
    ASSERT_FALSE(run.run());
    EXPECT_TRUE(screenShows(run.shown(), {homeDateRow("May 01, 2026  Friday", c.field)}));
  }
}

TEST(HomeScreen, OnlyChangedFramesReachTheTerminal) {
  ProgramRun run(morning);
  run.terminal.wait(60);
  ASSERT_FALSE(run.run());
  // One frame for the start and one for each new clock second; the ~18 idle passes a second
  // between them draw nothing.
  EXPECT_GE(run.terminal.framesWithChanges(), 60);
  EXPECT_LE(run.terminal.framesWithChanges(), 62);
}

TEST(Midnight, RestartRedrawsTheHomeScreenWithTheNewDate) {
  ProgramRun run({2026, 12, 22, 23, 59, 58, 0});
  run.terminal.wait(1);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(run.shown(), {homeDateRow(tuesday, "11:59:58 PM")}));

  ProgramRun later({2026, 12, 22, 23, 59, 58, 0});
  later.terminal.wait(2.6);
  ASSERT_FALSE(later.run());
  EXPECT_TRUE(
      screenShows(later.shown(), homeScreenRows("December 23, 2026  Wednesday", "12:00:00 AM")));
}

TEST(Midnight, KeysTypedBeforeARestartAreReadAfterIt) {
  // The keys arrive in the first instant of the day: the pass that reads the "a" sees the new day
  // and restarts; the passes after the restart read the "b" and then the Esc, which ends the
  // program.
  ProgramRun run({2026, 12, 22, 23, 59, 59, 0});
  run.terminal.wait(1).type("ab").press(keys::esc).wait(5);
  const auto outcome = run.run();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, 0);
  EXPECT_EQ(run.clock.localNow(), (LocalDateTime{2026, 12, 23, 0, 0, 0, 0}));
}

TEST(Quit, EscAndF9LeaveAnEmptyScreenAndStatusZero) {
  for (const console::KeyPress key : {keys::esc, keys::f(9)}) {
    ProgramRun run(morning);
    run.terminal.wait(2).press(key).wait(5);
    const auto outcome = run.run();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, 0);
    EXPECT_EQ(run.clock.monotonicMicroseconds(), testing_support::seconds(2));
    EXPECT_TRUE(screenShows(run.shown(), ts::blankRows(1, console::screenRows)));
    EXPECT_EQ(run.console.screen().colors(), (console::ColorPair{15, 0}));
    EXPECT_EQ(run.console.screen().cursorRow(), 1);
    EXPECT_EQ(run.console.screen().cursorColumn(), 1);
    EXPECT_EQ(run.console.screen().viewport(), (console::Viewport{1, 25}));
  }
}

TEST(Keys, FunctionKeysPressedDuringStartUpAreOrdinaryKeysAndDropped) {
  // Pressed at the very start, before the traps are armed: they go into the key queue as
  // extended keys, which the home screen reads and drops.
  ProgramRun run(morning);
  run.terminal.press(keys::f(2)).press(keys::f(4)).press(keys::f(9)).wait(3);
  EXPECT_FALSE(run.run());
  EXPECT_TRUE(screenShows(run.shown(), homeScreenRows(tuesday, "10:59:59 AM")));
  EXPECT_FALSE(run.console.keyboard().hasUnreadKeys());
}

TEST(Keys, OtherKeysChangeNothing) {
  ProgramRun run(morning);
  run.terminal.wait(1).type("x1 ").press(console::KeyPress::extendedKey(45));  // Alt+X
  run.terminal.press(console::KeyPress::extendedKey(console::scan::up)).press(keys::f(1)).wait(1);
  EXPECT_FALSE(run.run());
  EXPECT_TRUE(screenShows(run.shown(), homeScreenRows(tuesday, "10:59:58 AM")));
}

TEST(Keys, BreakKeyEndsTheProgramAfterItsPrompt) {
  ProgramRun run(morning);
  run.terminal.wait(1).press(keys::breakKey).wait(3).press(keys::ch('k')).wait(1);
  const auto outcome = run.run();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, 0);
  EXPECT_TRUE(screenShows(
      run.shown(), {textOnly(5, "*Break*"), textOnly(6, "Press any key to return to system")}));
  EXPECT_EQ(run.clock.monotonicMicroseconds(), testing_support::seconds(4));
}

TEST(Failures, ClockOutsideTheCalendarIsAFatalErrorWithStatus255) {
  ProgramRun run({2079, 1, 1, 9, 0, 0, 0});
  run.terminal.wait(2).press(keys::ch('k')).wait(1);
  const auto outcome = run.run();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, 255);
  EXPECT_NE(outcome->fatalMessage.find("Illegal function call"), std::string::npos);
  // The date was to start at row 4, column 3: the report starts on the next line.
  EXPECT_TRUE(
      screenShows(run.shown(), {textOnly(5, "Illegal function call in now"), ts::blankRow(6),
                                textOnly(7, "Press any key to return to system")}));
}

}  // namespace
