// The drink showcase on the home screen, on simulated time: the recipe drawn in the middle of the
// screen, the menu moved to row 21 and the source address on row 22, and the schedule: six seconds
// after every start-up, then 1 minute 45 seconds after each showcase, also when no pass of the
// main loop fell in the drink's second, and never early across midnight.
//
// The generator is seeded from the start time, so the first recipe follows from it: a start at
// 10:00:00 shows recipe 1, 10:00:01 recipe 4, 10:00:24 recipe 6, 10:02:25 recipe 2.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock/timestamp.h"
#include "console/text_console.h"
#include "tests/support/console_screen_text.h"
#include "tests/support/expected_rows.h"
#include "tests/support/program_run.h"
#include "tests/support/tapped_run.h"

namespace {

using clocks::LocalDateTime;
using testing_support::at;
using testing_support::blankRows;
using testing_support::joined;
using testing_support::paint;
using testing_support::ProgramRun;
using testing_support::screenShows;
using testing_support::ScreenRows;
using testing_support::ShownRow;
using testing_support::TappedRun;
namespace keys = testing_support::keys;
namespace ts = testing_support;

LocalDateTime on22nd(int hour, int minute, int second) { return {2026, 12, 22, hour, minute, second, 0}; }

ShownRow nameRow(int column, const std::string& name) {
  const std::string text = at(column, name + " (Drink)");
  return {6, text, paint(text, 'e')};
}

ShownRow line(int row, int column, const std::string& text) {
  return {row, at(column, text), paint(at(column, text), 'f')};
}

ShownRow sourceRow() {
  const std::string text = at(28, app::defaultRecipeSourceAddress);
  return {22, text, paint(text, 'f')};
}

TEST(DrinkShowcase, RecipeFourLineByLineEachCentredByItsOwnLength) {
  ProgramRun run(on22nd(10, 0, 1));
  run.terminal.wait(6.5);
  ASSERT_FALSE(run.run());
  const ScreenRows expected = joined(
      {ts::titleRow(), ts::homeDateRow("December 22, 2026  Tuesday", "10:00:07 AM"), ts::blankRow(5),
       nameRow(24, "How to Make a Shirley Temple"),
       line(7, 8, "If you don't like ginger ale, or don't have any, substitute"),
       line(8, 12, "lemon/lime soda. Some Shirley Temple recipes even use"),
       line(9, 14, "bothginger ale and lemon/lime in equal portions."), ts::blankRow(10),
       line(11, 7, "Other non-alcoholic versions of the traditional Shirley Temple"),
       line(12, 30, "recipe include:"), line(13, 20, "lemon/lime soda with pineapple juice"),
       line(14, 12, "cola instead of either ginger ale or lemon/lime soda"),
       line(15, 22, "cranberry juice and orange juice")},
      joined(blankRows(16, 20), joined({ts::menuRow(21), sourceRow()}, blankRows(23, 25))));
  EXPECT_TRUE(screenShows(run.shown(), expected));
  EXPECT_TRUE(ts::backgroundsAllBlack(run.shown()));
  // The paragraph gap is a real space, written at column 38.
  EXPECT_EQ(run.shown().cell(10, 38).byte, ' ');
  EXPECT_EQ(run.console.screen().colors(), (console::ColorPair{15, 0}));
}

TEST(DrinkShowcase, RecipeSixFillsRowsSixToSixteenWithItsLongLineAtColumnThree) {
  ProgramRun run(on22nd(10, 0, 24));
  run.terminal.wait(6.5);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(
      run.shown(),
      joined({nameRow(22, "Spiced Caramel-Banana Smoothies"), line(7, 32, "Ingredients"),
              line(8, 3, std::string("1 container (6 oz) Yoplait Thick & Creamy cr") + '\xE8' +
                             "me caramel low-fat yogurt"),
              line(16, 25, "1/8 teaspoon ground cloves")},
             joined(blankRows(17, 20), {ts::menuRow(21), sourceRow()}))));
}

TEST(DrinkShowcase, NamesAreCentredByTheNameAloneTiesToEven) {
  struct Case {
    LocalDateTime start;
    int column;
    std::string name;
  };
  const std::vector<Case> cases = {
      {on22nd(10, 0, 0), 20, "Watermelon Lemonade with Kiwi Splash"},  // 36 bytes
      {on22nd(10, 2, 25), 26, "Strawberry-Citrus Slush"},              // 23 bytes: 26.5
  };
  for (const Case& c : cases) {
    ProgramRun run(c.start);
    run.terminal.wait(6.5);
    ASSERT_FALSE(run.run());
    EXPECT_TRUE(screenShows(run.shown(), {nameRow(c.column, c.name)}));
  }
}

// Where each showcase happened: the wall-clock second of every draw of the generator, noted at
// the next wait (only a showcase draws on the home screen).
struct DrinkLog {
  explicit DrinkLog(TappedRun& run) {
    run.tap.onWait = [this, &run] {
      const std::uint32_t state = run.program.random().state();
      if (state == lastState) return;
      lastState = state;
      const clocks::LocalDateTime t = run.clock.localNow();
      times.push_back((t.hour * 60 + t.minute) * 60 + t.second);
    };
  }
  std::uint32_t lastState = runtime::RandomGenerator::loadValue;
  std::vector<int> times;  // seconds of the day
};

int secondOfDay(int h, int m, int s) { return (h * 60 + m) * 60 + s; }

TEST(DrinkSchedule, SixSecondsAfterStartThenOneMinuteFortyFiveAfterEach) {
  // The seeding at start-up changes the state too: it is the first entry.
  TappedRun run(on22nd(10, 0, 0));
  DrinkLog log(run);
  run.terminal.wait(3600);
  ASSERT_FALSE(run.run());
  ASSERT_GE(log.times.size(), 2u);
  EXPECT_EQ(log.times[0], secondOfDay(10, 0, 0));
  std::vector<int> expected;
  for (int t = secondOfDay(10, 0, 6); t < secondOfDay(11, 0, 0); t += 105) expected.push_back(t);
  EXPECT_EQ(std::vector<int>(log.times.begin() + 1, log.times.end()), expected);
  EXPECT_EQ(expected.size(), 35u);
}

TEST(DrinkSchedule, AShowcaseAt105820SchedulesTheNextFor110005) {
  TappedRun run(on22nd(10, 58, 14));
  DrinkLog log(run);
  run.terminal.wait(120);
  ASSERT_FALSE(run.run());
  EXPECT_EQ(log.times, (std::vector<int>{secondOfDay(10, 58, 14), secondOfDay(10, 58, 20),
                                         secondOfDay(11, 0, 5)}));
}

TEST(DrinkSchedule, ADrinkDueAfterMidnightGivesWayToTheMidnightRestart) {
  // The showcase at 23:58:30 schedules 00:00:15 of the next day, which is not due before the day
  // changes; the restart at midnight seeds anew and schedules the first drink at 00:00:06.
  TappedRun run(on22nd(23, 58, 24));
  DrinkLog log(run);
  run.terminal.wait(240);
  ASSERT_FALSE(run.run());
  EXPECT_EQ(log.times, (std::vector<int>{secondOfDay(23, 58, 24), secondOfDay(23, 58, 30),
                                         secondOfDay(0, 0, 0), secondOfDay(0, 0, 6),
                                         secondOfDay(0, 1, 51)}));
  EXPECT_EQ(run.shown().rowText(4).substr(0, 30), "  December 23, 2026  Wednesday");
}

TEST(DrinkSchedule, APauseHeldAcrossTheDrinkSecondDelaysTheDrinkInsteadOfLosingIt) {
  TappedRun run(on22nd(10, 0, 0));
  DrinkLog log(run);
  // Paused from 10:00:03 until a key at 10:00:09: no pass falls in 10:00:06.
  run.terminal.wait(3).press(keys::pauseKey).wait(6).press(keys::ch('x')).wait(120);
  ASSERT_FALSE(run.run());
  EXPECT_EQ(log.times, (std::vector<int>{secondOfDay(10, 0, 0), secondOfDay(10, 0, 9),
                                         secondOfDay(10, 1, 54)}));
}

TEST(DrinkSchedule, APauseAcrossMidnightRestartsOnceWithTheNewDate) {
  // Paused from 23:59:55 to 00:00:03: no pass falls in the drink's second (23:59:56) nor in the
  // first half second of the day. The first pass after the pause sees the new day and restarts
  // once, before the missed drink; the first drink of the day follows six seconds later.
  TappedRun run(on22nd(23, 59, 50));
  DrinkLog log(run);
  run.terminal.wait(5).press(keys::pauseKey).wait(8).press(keys::ch('x')).wait(10);
  ASSERT_FALSE(run.run());
  EXPECT_EQ(log.times, (std::vector<int>{secondOfDay(23, 59, 50), secondOfDay(0, 0, 3),
                                         secondOfDay(0, 0, 9)}));
  EXPECT_EQ(run.shown().rowText(4).substr(0, 30), "  December 23, 2026  Wednesday");
}

TEST(DrinkShowcase, F2DuringAShowcaseAbandonsItForTheList) {
  TappedRun run(on22nd(10, 0, 1));
  // F2 goes down just after the recipe's name has been printed, in the middle of the drawing.
  bool pressed = false;
  run.tap.slipIn = [&]() -> std::vector<console::KeyPress> {
    if (pressed || run.console.screen().rowText(6).find("(Drink)") == std::string::npos) return {};
    pressed = true;
    return {keys::f(2)};
  };
  run.terminal.wait(6.5);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(screenShows(run.shown(), {ts::recordRow(7, "Alabama", "Montgomery"), ts::blankRow(8)}));
  // Abandoned before it scheduled the next drink.
  EXPECT_FLOAT_EQ(run.program.values().nextDrinkTime,
                  static_cast<float>(clocks::timeSerial(10, 0, 7)));
}

TEST(DrinkShowcase, EscDuringAShowcaseWaitsForItAndEndsTheProgramAfter) {
  TappedRun run(on22nd(10, 0, 1));
  bool pressed = false;
  run.tap.slipIn = [&]() -> std::vector<console::KeyPress> {
    if (pressed || run.console.screen().rowText(6).find("(Drink)") == std::string::npos) return {};
    pressed = true;
    return {keys::esc};
  };
  run.terminal.wait(10);
  const auto outcome = run.run();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, 0);
  // The showcase ran to its end before the main loop read the Esc: the next drink is scheduled.
  EXPECT_FLOAT_EQ(run.program.values().nextDrinkTime,
                  static_cast<float>(clocks::timeSerial(10, 1, 52)));
}

}  // namespace
