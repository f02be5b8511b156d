// A wall clock that misbehaves: set backwards or forwards while the program runs, or outside the
// years 1753-2078 that a date can hold. Waits count the monotonic tick, so a jump of the wall
// clock never stretches or cuts a wait; the date and the time of day follow the wall clock; a
// date outside 1753-2078, at start or reached while running, is the fatal report and status 255,
// never a wrong date.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/text_console.h"
#include "tests/support/console_screen_text.h"
#include "tests/support/expected_rows.h"
#include "tests/support/program_run.h"
#include "tests/support/simulated_clock.h"
#include "tests/support/virtual_terminal.h"

namespace {

using clocks::LocalDateTime;
using testing_support::homeDateRow;
using testing_support::ProgramRun;
using testing_support::screenShows;
using testing_support::seconds;
using testing_support::SimulatedClock;
namespace keys = testing_support::keys;

// The simulated clock, with its wall-clock reading set anew at given monotonic times, as a user
// or a time service setting the system clock would. The monotonic count is left alone.
class JumpingClock final : public clocks::WallClock {
 public:
  explicit JumpingClock(SimulatedClock& clock) : clock_(clock) {}
  // From `at` (monotonic microseconds) on, the wall clock reads `local` and runs on from there.
  void setAt(std::int64_t at, LocalDateTime local) { jumps_.emplace(at, local); }

  clocks::LocalDateTime localNow() override {
    while (!jumps_.empty() && jumps_.begin()->first <= clock_.monotonicMicroseconds()) {
      clock_.setLocal(jumps_.begin()->second);
      jumps_.erase(jumps_.begin());
    }
    return clock_.localNow();
  }
  std::int64_t monotonicMicroseconds() override { return clock_.monotonicMicroseconds(); }

 private:
  SimulatedClock& clock_;
  std::multimap<std::int64_t, LocalDateTime> jumps_;
};

// The program as ProgramRun wires it, but reading the jumping clock.
struct JumpingRun {
  explicit JumpingRun(LocalDateTime start)
      : clock(start),
        jumping(clock),
        terminal(clock),
        console(terminal, jumping),
        program(console, jumping, testing_support::referenceSettings(), random) {}

  std::optional<app::Outcome> run() { return testing_support::runUntilScriptDone(program); }

  SimulatedClock clock;
  JumpingClock jumping;
  testing_support::VirtualTerminal terminal;
  console::TextConsole console;
  runtime::RandomGenerator random;
  app::Program program;
};

constexpr LocalDateTime evening{2026, 12, 22, 20, 0, 0, 0};

// The screen's text rows, one line each, to search for a report wherever it landed.
std::string screenText(const console::Screen& screen) {
  std::string text;
  for (int row = 1; row <= console::screenRows; ++row) {
    text += testing_support::shownRow(screen, row).text + "\n";
  }
  return text;
}

// Whether the list, opened by F2 two seconds after start, has ended (its prompt shown) that many
// seconds after F2, with the wall clock set as told meanwhile.
bool listEndedBy(double secondsAfterF2, const std::multimap<std::int64_t, LocalDateTime>& jumps) {
  JumpingRun run(evening);
  for (const auto& [at, local] : jumps) run.jumping.setAt(at, local);
  run.terminal.wait(2).press(keys::f(2)).wait(secondsAfterF2);
  EXPECT_FALSE(run.run());
  return screenShows(run.terminal.shown(), {testing_support::continuePrompt()});
}

// The wall clock set as a user or a time service might, ten seconds into the run.
struct WallClockSetting {
  const char* name;
  std::multimap<std::int64_t, LocalDateTime> jumps;
};

std::vector<WallClockSetting> wallClockSettings() {
  const auto once = [](LocalDateTime local) {
    return std::multimap<std::int64_t, LocalDateTime>{{seconds(10), local}};
  };
  std::multimap<std::int64_t, LocalDateTime> standingStill;
  for (int at = 10; at <= 40; ++at)
    standingStill.emplace(seconds(at), LocalDateTime{2026, 12, 22, 20, 0, 9, 0});
  return {
      {"no jump", {}},
      {"an hour back", once({2026, 12, 22, 19, 0, 10, 0})},
      {"an hour forward", once({2026, 12, 22, 21, 0, 10, 0})},
      {"a year back", once({2025, 12, 22, 20, 0, 10, 0})},
      {"ten years forward", once({2036, 12, 22, 20, 0, 10, 0})},
      {"set back a second every second", standingStill},
  };
}

// Fifty records at one a second (18 ticks) take 49.5 seconds, whatever the wall clock does:
// neither a jump forward cuts the list short...
TEST(ClockJumps, TheListNeverEndsEarlyWhateverTheWallClockDoes) {
  for (const auto& setting : wallClockSettings()) {
    EXPECT_FALSE(listEndedBy(49, setting.jumps)) << setting.name;
  }
}

// ...nor a jump back (or a clock standing still) holds it up.
TEST(ClockJumps, TheListEndsOnTimeWhateverTheWallClockDoes) {
  for (const auto& setting : wallClockSettings()) {
    EXPECT_TRUE(listEndedBy(51, setting.jumps)) << setting.name;
  }
}

// The date follows the wall clock: set across midnight either way, the home screen starts over
// with the new date.
TEST(ClockJumps, ADateSetAcrossMidnightRestartsWithThatDate) {
  const struct {
    LocalDateTime setTo;
    const char* date;
    const char* clock;
  } cases[] = {
      {{2026, 12, 23, 0, 0, 0, 20}, "December 23, 2026  Wednesday", "12:00:01 AM"},
      {{2026, 12, 21, 23, 0, 0, 0}, "December 21, 2026  Monday", "11:00:00 PM"},
      {{2027, 3, 1, 12, 0, 0, 0}, "March 01, 2027  Monday", "12:00:00 PM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    JumpingRun run(evening);
    run.jumping.setAt(seconds(3), c.setTo);
    run.terminal.wait(4);
    ASSERT_FALSE(run.run());
    EXPECT_TRUE(screenShows(run.terminal.shown(), {homeDateRow(c.date, c.clock)}));
  }
}

// The fatal report, answered, and the outcome: never a date outside 1753-2078 on the screen.
void expectFatalReport(const console::Screen& screen, const std::optional<app::Outcome>& outcome) {
  ASSERT_TRUE(outcome) << screenText(screen);
  EXPECT_EQ(outcome->status, 255);
  EXPECT_EQ(outcome->fatalMessage, "Illegal function call in now");
  const std::string text = screenText(screen);
  EXPECT_NE(text.find("Illegal function call in now\n\nPress any key to return to system"),
            std::string::npos)
      << text;
  for (const char* year : {"1752", "2079", "2200"}) {
    EXPECT_EQ(text.find(year), std::string::npos) << year << "\n" << text;
  }
}

TEST(ClockOutOfRange, AtStartTheFatalReportAndStatus255) {
  for (const LocalDateTime start :
       {LocalDateTime{1752, 12, 31, 12, 0, 0, 0}, LocalDateTime{2079, 1, 1, 0, 0, 5, 0},
        LocalDateTime{2200, 6, 1, 12, 0, 0, 0}}) {
    SCOPED_TRACE(start.year);
    ProgramRun run(start);
    run.terminal.wait(1).press(keys::ch('k')).wait(1);
    const auto outcome = run.run();
    expectFatalReport(run.shown(), outcome);
  }
}

TEST(ClockOutOfRange, CrossingInto2079TheFatalReportAndStatus255) {
  ProgramRun run({2078, 12, 31, 23, 59, 55, 0});
  run.terminal.wait(2);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(
      screenShows(run.shown(), {homeDateRow("December 31, 2078  Saturday", "11:59:56 PM")}));

  ProgramRun crossing({2078, 12, 31, 23, 59, 55, 0});
  crossing.terminal.wait(6).press(keys::ch('k')).wait(1);
  const auto outcome = crossing.run();
  expectFatalReport(crossing.shown(), outcome);
}

TEST(ClockOutOfRange, AClockSetOutsideTheYearsWhileRunningTheFatalReportAndStatus255) {
  for (const LocalDateTime setTo :
       {LocalDateTime{1700, 1, 1, 12, 0, 0, 0}, LocalDateTime{2100, 1, 1, 12, 0, 0, 0}}) {
    SCOPED_TRACE(setTo.year);
    JumpingRun run(evening);
    run.jumping.setAt(seconds(3), setTo);
    run.terminal.wait(4).press(keys::ch('k')).wait(1);
    const auto outcome = run.run();
    expectFatalReport(run.terminal.shown(), outcome);
  }
}

// The wall clock set past 2078 five seconds into a run, with F2 or F4 pressed at two seconds,
// a key at 22 seconds and the run's outcome at 23.
std::optional<app::Outcome> setPast2078Inside(int trapKey, JumpingRun& run) {
  run.jumping.setAt(seconds(5), {2079, 1, 1, 0, 0, 0, 0});
  run.terminal.wait(2).press(keys::f(trapKey)).wait(20).press(keys::ch('k')).wait(1);
  return run.run();
}

// The quiz reads the clock while it runs, and reports as the home screen does.
TEST(ClockOutOfRange, InsideTheQuizTheFatalReportAndStatus255) {
  JumpingRun run(evening);
  const auto outcome = setPast2078Inside(4, run);
  expectFatalReport(run.terminal.shown(), outcome);
}

// The list reads the clock only for its header, drawn before the jump: it lists on.
TEST(ClockOutOfRange, InsideTheListNothingReadsTheClockAndItListsOn) {
  JumpingRun run(evening);
  const auto outcome = setPast2078Inside(2, run);
  ASSERT_FALSE(outcome) << screenText(run.terminal.shown());
  EXPECT_FALSE(screenShows(run.terminal.shown(), {testing_support::continuePrompt()}))
      << "the list is still listing";
}

}  // namespace
