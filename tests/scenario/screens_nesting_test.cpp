// The two screens opening each other: F4 inside the list, F2 inside the quiz, and each screen's
// own key (and the outer one's, when nested) suspended while it runs. And the quiz's start-over
// path, which must be a loop: the stack is as deep after many start-overs as after one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/program.h"
#include "console/text_console.h"
#include "tests/support/console_screen_text.h"
#include "tests/support/expected_rows.h"
#include "tests/support/program_run.h"
#include "tests/support/tapped_run.h"

namespace {

using clocks::LocalDateTime;
using testing_support::at;
using testing_support::paint;
using testing_support::ProgramRun;
using testing_support::ScreenRows;
using testing_support::screenShows;
using testing_support::ShownRow;
namespace keys = testing_support::keys;
namespace ts = testing_support;

constexpr LocalDateTime noon{2026, 12, 22, 12, 0, 0, 0};

const ShownRow listHeadings = ts::listHeadings();
const ShownRow stopPrompt = ts::stopPrompt();
const ShownRow quizPrompt = ts::quizPrompt();

TEST(Nesting, F4InsideTheListGivesTheQuizTheWholeScreen) {
  ProgramRun run(noon);
  // F4 during the list's fifth wait: the window of rows 7-21 is given up.
  run.terminal.wait(1).press(keys::f(2)).wait(4.5).press(keys::f(4)).wait(1);
  ASSERT_FALSE(run.run());
  const std::string date = at(3, "December 22, 2026  Tuesday");
  ScreenRows expected = {ts::titleRow(),
                         {4, date + std::string(64 - date.size(), ' ') + "12:00 PM",
                          paint(date, 'e') + std::string(64 - date.size(), ' ') + "eeeee ee"},
                         ts::blankRow(5),
                         ts::blankRow(6),
                         ts::blankRow(7)};
  for (int row = 12; row <= 21; ++row) expected.push_back(ts::blankRow(row));
  expected.push_back(quizPrompt);
  EXPECT_TRUE(screenShows(run.shown(), expected));
  EXPECT_EQ(run.console.screen().viewport(), (console::Viewport{1, 25}));
}

TEST(Nesting, F2InsideTheQuizOpensTheList) {
  ProgramRun run(noon);
  run.terminal.wait(1).press(keys::f(4)).wait(2).press(keys::f(2)).wait(0.5);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(run.shown(), {ts::dateRow("December 22, 2026  Tuesday"), listHeadings,
                                        ts::recordRow(7, "Alabama", "Montgomery"), ts::blankRow(8),
                                        ts::blankRow(9), stopPrompt}));
}

TEST(Nesting, BothKeysAreSuspendedInAListOpenedFromTheQuiz) {
  // F4 inside a list that the quiz opened starts nothing (the quiz's own trap is still
  // suspended), and F2 starts nothing either; each only ends the wait it falls in.
  ProgramRun run(noon);
  run.terminal.wait(1).press(keys::f(4)).wait(2).press(keys::f(2)).wait(0.2).press(keys::f(4));
  run.terminal.wait(0.1).press(keys::f(2)).wait(0.1);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(
      run.shown(), {listHeadings, ts::recordRow(7, "Alabama", "Montgomery"),
                    ts::recordRow(8, "Alaska", "Juneau"), ts::recordRow(9, "Arizona", "Phoenix"),
                    ts::blankRow(10), stopPrompt}));
}

TEST(Nesting, F9FromAQuizInsideTheListQuitsOnAnEmptyScreen) {
  ProgramRun run(noon);
  run.terminal.wait(1)
      .press(keys::f(2))
      .wait(2)
      .press(keys::f(4))
      .wait(2)
      .press(keys::f(9))
      .wait(1);
  const auto outcome = run.run();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, 0);
  ScreenRows empty;
  for (int row = 1; row <= console::screenRows; ++row) empty.push_back(ts::blankRow(row));
  EXPECT_TRUE(screenShows(run.shown(), empty));
}

// A state of the generator whose next two picks of 50 are the same record.
std::uint32_t stateBeforeARepeat() {
  for (std::uint32_t state = 0;; ++state) {
    runtime::RandomGenerator probe;
    probe.setState(state);
    if (probe.pickOneTo(50) == probe.pickOneTo(50)) return state;
  }
}

TEST(Nesting, StartingTheQuizOverKeepsTheStackAsDeepAsOnce) {
  // At every wait the generator is put where the next question's first two picks are the same
  // record, so every question after a shown one starts the quiz over; and the depth of the stack
  // at the wait is noted.
  ts::TappedRun run(noon);
  const std::uint32_t repeating = stateBeforeARepeat();
  constexpr int earlyWaits = 30;
  int waits = 0;
  std::uintptr_t deepest = UINTPTR_MAX;
  std::uintptr_t deepestEarly = 0;
  run.tap.onWait = [&] {
    deepest = std::min(deepest, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
    if (++waits == earlyWaits) deepestEarly = deepest;
    run.random.setState(repeating);
  };
  // F4 opens the quiz at once (the program waits first in the main loop). Then no keys: each
  // shown question takes 15 s and is followed by a start-over; 1 200 of them in five hours.
  run.terminal.wait(0.01).press(keys::f(4)).wait(5 * 3600);
  ASSERT_FALSE(run.run());
  EXPECT_GT(waits, 3 * 1200);
  // The deepest wait of the whole run is no deeper than the deepest of the first ten questions,
  // whose start-overs a loop and a recursion alike have already made.
  EXPECT_EQ(deepestEarly - deepest, 0u) << "deeper by " << deepestEarly - deepest << " bytes";
}

}  // namespace
