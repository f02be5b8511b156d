// The drink showcase on the home screen, on simulated time: the recipe drawn in the middle of the
// screen, the menu moved to row 21 and the source address on row 22, and the schedule: six seconds
// after every start-up, then 1 minute 45 seconds after each showcase, also when no pass of the
// main loop fell in the drink's second, never early across midnight, and never an hour away when
// the wall clock goes back.
//
// The generator is seeded from the start time, so the first recipe follows from it: a start at
// 10:00:00 shows recipe 1, 10:00:01 recipe 4, 10:00:24 recipe 6, 10:02:25 recipe 2.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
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
using testing_support::ScreenRows;
using testing_support::screenShows;
using testing_support::ShownRow;
using testing_support::TappedRun;
namespace keys = testing_support::keys;
namespace ts = testing_support;

LocalDateTime on22nd(int hour, int minute, int second) {
  return {2026, 12, 22, hour, minute, second, 0};
}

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
  const ScreenRows expected =
      joined({ts::titleRow(), ts::homeDateRow("December 22, 2026  Tuesday", "10:00:07 AM"),
              ts::blankRow(5), nameRow(24, "How to Make a Shirley Temple"),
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
              line(8, 3,
                   std::string("1 container (6 oz) Yoplait Thick & Creamy cr") + '\xE8' +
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

// "hh:mm:ss" of a local time, for lists of drink times that read like the clock.
std::string clockText(const LocalDateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

// Where each showcase happened: the wall-clock second of every draw of the generator, noted at
// the next wait (only a showcase draws on the home screen).
struct DrinkLog {
  explicit DrinkLog(TappedRun& run) {
    run.tap.onWait = [this, &run] {
      const std::uint32_t state = run.random.state();
      if (state == lastState) return;
      lastState = state;
      times.push_back(clockText(run.clock.localNow()));
    };
  }
  std::uint32_t lastState = runtime::RandomGenerator::loadValue;
  std::vector<std::string> times;
};

// The wall clock set anew during a run, as daylight saving time or a user setting the clock
// would: from `after` seconds into the run it reads `local` and runs on from there.
struct ClockSet {
  double after;
  LocalDateTime local;
};

// A session on the home screen and the times its drinks come at.
struct Session {
  const char* name;
  LocalDateTime start;
  std::function<void(testing_support::VirtualTerminal&)> script;
  // The seeding at start-up draws too: its second comes first, then every showcase's.
  std::vector<std::string> drinks;
  std::vector<ClockSet> clockSets = {};
  // How row 4 begins afterwards, where the day matters.
  std::string date = {};
};

void expectDrinks(const Session& session) {
  SCOPED_TRACE(session.name);
  TappedRun run(session.start);
  DrinkLog log(run);
  std::size_t nextSet = 0;
  run.tap.slipIn = [&]() -> std::vector<console::KeyPress> {
    const std::vector<ClockSet>& sets = session.clockSets;
    while (nextSet < sets.size() &&
           run.clock.monotonicMicroseconds() >= ts::seconds(sets[nextSet].after)) {
      run.clock.setLocal(sets[nextSet++].local);
    }
    return {};
  };
  session.script(run.terminal);
  ASSERT_FALSE(run.run());
  EXPECT_EQ(log.times, session.drinks);
  if (!session.date.empty()) {
    EXPECT_EQ(run.shown().rowText(4).substr(0, session.date.size()), session.date);
  }
}

// The times of `count` drinks 1 minute 45 seconds apart, the first at h:m:s.
std::vector<std::string> drinksEvery105From(int h, int m, int s, int count) {
  std::vector<std::string> times;
  for (int t = (h * 60 + m) * 60 + s; count-- > 0; t += 105) {
    times.push_back(clockText({2026, 12, 22, t / 3600, t / 60 % 60, t % 60, 0}));
  }
  return times;
}

std::function<void(testing_support::VirtualTerminal&)> waitFor(double secondsOfWait) {
  return
      [secondsOfWait](testing_support::VirtualTerminal& terminal) { terminal.wait(secondsOfWait); };
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DrinkSchedule, SixSecondsAfterStartThenOneMinuteFortyFiveAfterEach) {
  const Session sessions[] = {
      // 35 drinks in an hour.
      {"an hour", on22nd(10, 0, 0), waitFor(3600),
       std::vector<std::string>{"10:00:00"} + drinksEvery105From(10, 0, 6, 35)},
      {"a showcase at 10:58:20 schedules the next for 11:00:05",
       on22nd(10, 58, 14),
       waitFor(120),
       {"10:58:14", "10:58:20", "11:00:05"}},
      // The showcase at 23:58:30 schedules 00:00:15 of the next day, which is not due before the
      // day changes; the restart at midnight seeds anew and schedules the first drink at 00:00:06.
      {"a drink due after midnight gives way to the midnight restart",
       on22nd(23, 58, 24),
       waitFor(240),
       {"23:58:24", "23:58:30", "00:00:00", "00:00:06", "00:01:51"},
       {},
       "  December 23, 2026  Wednesday"},
      // Paused from 10:00:03 until a key at 10:00:09: no pass falls in 10:00:06.
      {"a pause held across the drink's second delays the drink instead of losing it",
       on22nd(10, 0, 0),
       [](auto& terminal) {
         terminal.wait(3).press(keys::pauseKey).wait(6).press(keys::ch('x')).wait(120);
       },
       {"10:00:00", "10:00:09", "10:01:54"}},
      // Paused from 23:59:55 to 00:00:03: no pass falls in the drink's second (23:59:56) nor in
      // the first half second of the day. The first pass after the pause sees the new day and
      // restarts once, before the missed drink; the first drink of the day follows six seconds
      // later.
      {"a pause across midnight restarts once with the new date",
       on22nd(23, 59, 50),
       [](auto& terminal) {
         terminal.wait(5).press(keys::pauseKey).wait(8).press(keys::ch('x')).wait(10);
       },
       {"23:59:50", "00:00:03", "00:00:09"},
       {},
       "  December 23, 2026  Wednesday"},
  };
  for (const Session& session : sessions) expectDrinks(session);
}

// The autumn change of daylight saving time as America/New_York has it: the second after
// 01:59:59 EDT is 01:00:00 EST, the wall clock an hour back; in spring 01:59:59 EST is followed
// by 03:00:00 EDT.
LocalDateTime fallBackDay(int hour, int minute, int second) {
  return {2026, 11, 1, hour, minute, second, 0};
}
LocalDateTime springForwardDay(int hour, int minute, int second) {
  return {2027, 3, 14, hour, minute, second, 0};
}

// A clock set back past the moment the next drink was scheduled schedules it again from the new
// time, with the same lead, so a drink comes at most 1 minute 45 seconds after the change.
TEST(DrinkSchedule, AClockSetBackSchedulesTheDrinkFromTheNewTime) {
  const Session sessions[] = {
      // The drink at 01:58:18 schedules 02:00:03, a time the clock does not reach for an hour.
      {"an hour back a few seconds before a drink",
       fallBackDay(1, 58, 12),
       waitFor(108 + 215),
       {"01:58:12", "01:58:18", "01:01:45", "01:03:30"},
       {{108, fallBackDay(1, 0, 0)}}},
      {"an hour back just after a drink",
       fallBackDay(1, 59, 52),
       waitFor(8 + 215),
       {"01:59:52", "01:59:58", "01:01:45", "01:03:30"},
       {{8, fallBackDay(1, 0, 0)}}},
      // The first drink keeps its six seconds from the new time.
      {"an hour back before the first drink",
       on22nd(10, 0, 0),
       waitFor(3 + 10),
       {"10:00:00", "09:00:09"},
       {{3, on22nd(9, 0, 3)}}},
      {"ten minutes back",
       on22nd(10, 0, 0),
       waitFor(120 + 215),
       {"10:00:00", "10:00:06", "10:01:51", "09:53:45", "09:55:30"},
       {{120, on22nd(9, 52, 0)}}},
  };
  for (const Session& session : sessions) expectDrinks(session);
}

TEST(DrinkSchedule, AClockThatGoesForwardShowsTheDueDrinkAtOnce) {
  // The drink due at 02:01:43 EST is past at 03:00:00 EDT.
  expectDrinks({"an hour forward",
                springForwardDay(1, 59, 52),
                waitFor(8 + 110),
                {"01:59:52", "01:59:58", "03:00:00", "03:01:45"},
                {{8, springForwardDay(3, 0, 0)}}});
}

// A key that goes down just after a showcase has printed its recipe's name, in the middle of the
// drawing; every step boundary after it notes whether the showcase's last rows (the source
// address on row 22) are there.
struct MidShowcasePress {
  MidShowcasePress(TappedRun& run, console::KeyPress key) {
    run.tap.slipIn = [this, &run, key]() -> std::vector<console::KeyPress> {
      const console::Screen& screen = run.console.screen();
      if (pressed) {
        endDrawn = endDrawn ||
                   screen.rowText(22).find(app::defaultRecipeSourceAddress) != std::string::npos;
        return {};
      }
      if (screen.rowText(6).find("(Drink)") == std::string::npos) return {};
      pressed = true;
      return {key};
    };
  }
  bool pressed = false;
  bool endDrawn = false;
};

TEST(DrinkShowcase, F2DuringAShowcaseAbandonsItForTheList) {
  TappedRun run(on22nd(10, 0, 1));
  MidShowcasePress press(run, keys::f(2));
  run.terminal.wait(6.5);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(press.pressed);
  EXPECT_TRUE(
      screenShows(run.shown(), {ts::recordRow(7, "Alabama", "Montgomery"), ts::blankRow(8)}));
  // Abandoned: nothing more of it was drawn after the F2.
  EXPECT_FALSE(press.endDrawn);
}

TEST(DrinkShowcase, EscDuringAShowcaseWaitsForItAndEndsTheProgramAfter) {
  TappedRun run(on22nd(10, 0, 1));
  MidShowcasePress press(run, keys::esc);
  run.terminal.wait(10);
  const auto outcome = run.run();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, 0);
  // The showcase ran to its end before the main loop read the Esc.
  EXPECT_TRUE(press.endDrawn);
}

}  // namespace
