// The idle rest of the home screen, on simulated time: the program sleeps from one whole second
// of the time of day to the next, and still misses no clock change, no drink and no midnight;
// keys end the rest at once; the list keeps the timing of its waits.
//
// Every frame is watched as it is presented, with the simulated moment it goes out, so a test
// can say not only what the screen showed but when.

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "clock/time_format.h"
#include "clock/timestamp.h"
#include "tests/support/console_screen_text.h"
#include "tests/support/expected_rows.h"
#include "tests/support/program_run.h"

namespace {

using clocks::LocalDateTime;
using testing_support::homeDateRow;
using testing_support::ProgramRun;
using testing_support::ScreenRows;
using testing_support::seconds;
using testing_support::ShownRow;
namespace keys = testing_support::keys;

constexpr LocalDateTime morning{2026, 12, 22, 10, 59, 57, 0};
const std::string tuesday = "December 22, 2026  Tuesday";

// One presented frame: when it went out, which rows the program touched, which rows came out
// different from the frame before, and its rows in the tests' screen form.
struct Frame {
  std::int64_t monotonic;
  LocalDateTime local;
  std::bitset<console::screenRows> touchedRows;    // row 1 is bit 0
  std::bitset<console::screenRows> differingRows;  // as the eye sees them: see looksDifferent
  std::vector<ShownRow> rows;                      // rows[r] is row r + 1

  const ShownRow& row(int number) const { return rows[static_cast<std::size_t>(number - 1)]; }
  ::testing::AssertionResult shows(const ScreenRows& expected) const {
    return testing_support::rowsMatch([this](int number) { return row(number); },
                                      console::screenRows, expected);
  }
};

// A blank's foreground cannot be seen (the real terminal sends nothing when only that changed).
bool looksDifferent(const console::Cell& a, const console::Cell& b) {
  if (a.byte != b.byte || a.background != b.background || a.blink != b.blink) return true;
  return a.byte != ' ' && a.foreground != b.foreground;
}

// Records every frame of a run as it goes out.
class FrameLog {
 public:
  // `then` runs after each frame is recorded, for a test that acts at a given frame.
  explicit FrameLog(ProgramRun& run, std::function<void()> then = {})
      : run_(run), then_(std::move(then)) {
    run.terminal.observeFrames(
        [this](const console::Screen& screen, const console::FrameChanges& changes) {
          record(screen, changes.rows);
          if (then_) then_();
        });
  }
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  std::vector<Frame> frames;

 private:
  void record(const console::Screen& screen, const std::bitset<console::screenRows>& changed) {
    Frame frame{run_.clock.monotonicMicroseconds(), run_.clock.localNow(), changed, {}, {}};
    const console::Screen& before = run_.terminal.shown();
    for (int row = 1; row <= console::screenRows; ++row) {
      for (int column = 1; column <= console::screenColumns; ++column) {
        if (looksDifferent(screen.cell(row, column), before.cell(row, column))) {
          frame.differingRows.set(static_cast<std::size_t>(row - 1));
        }
      }
      frame.rows.push_back(testing_support::shownRow(screen, row));
    }
    frames.push_back(std::move(frame));
  }

  ProgramRun& run_;
  std::function<void()> then_;
};

std::string clockTextAt(const LocalDateTime& local) {
  const clocks::Timestamp t =
      clocks::atTimeOfDay(clocks::dayNumber(local.year, local.month, local.day),
                          clocks::timeSerial(static_cast<std::int16_t>(local.hour),
                                             static_cast<std::int16_t>(local.minute),
                                             static_cast<std::int16_t>(local.second)));
  return clocks::formatTimestamp(t, "ttttt", testing_support::referenceSettings());
}

bool isWholeSecond(const LocalDateTime& local) {
  return local.hundredths == 0;
}

int secondOfDay(const LocalDateTime& local) {
  return (local.hour * 60 + local.minute) * 60 + local.second;
}

// A drink blanks rows 21 to 6 and draws its name on row 6 and the menu on row 21: both rows are
// touched, even when the same recipe comes twice in a row. A clock second touches row 4 only.
bool isDrinkFrame(const Frame& frame) {
  return frame.touchedRows[5] && frame.touchedRows[20] &&
         frame.shows({testing_support::menuRow(21)});
}

TEST(IdleRest, FirstFrameAfterStartUpAlreadyShowsTheClock) {
  ProgramRun run({2026, 12, 22, 10, 59, 57, 40});
  FrameLog log(run);
  run.terminal.wait(3);
  ASSERT_FALSE(run.run());
  ASSERT_FALSE(log.frames.empty());
  EXPECT_EQ(log.frames.front().monotonic, 0);
  EXPECT_TRUE(log.frames.front().shows(testing_support::homeScreenRows(tuesday, "10:59:57 AM")));
}

TEST(IdleRest, AnHourOfHomeScreenWakesOnceASecondAndShowsEverySecondOnTime) {
  ProgramRun run(morning);
  FrameLog log(run);
  const std::vector<Frame>& frames = log.frames;
  run.terminal.wait(3600.5);
  ASSERT_FALSE(run.run());

  // One wakeup per second of the hour, and no input check between them: nothing was typed.
  EXPECT_EQ(run.terminal.wakeups(), 3600);
  EXPECT_EQ(run.terminal.inputChecks(), 0);

  // Frame 0 is the start-up; each later one goes out at a whole second and shows that second.
  ASSERT_EQ(frames.size(), 3601u);
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const Frame& frame = frames[i];
    ASSERT_EQ(frame.monotonic, seconds(static_cast<double>(i))) << "frame " << i;
    ASSERT_TRUE(isWholeSecond(frame.local)) << "frame " << i;
    ASSERT_TRUE(frame.shows({homeDateRow(tuesday, clockTextAt(frame.local))})) << "frame " << i;
  }
}

TEST(IdleRest, EveryDrinkComesAtItsSecond) {
  ProgramRun run(morning);
  FrameLog log(run);
  const std::vector<Frame>& frames = log.frames;
  run.terminal.wait(3 * 3600);
  ASSERT_FALSE(run.run());

  std::vector<int> drinkSeconds;
  for (const Frame& frame : frames) {
    if (isDrinkFrame(frame)) drinkSeconds.push_back(secondOfDay(frame.local));
  }
  // Six seconds after start-up, then every 1 minute 45 seconds: 103 drinks in three hours.
  ASSERT_EQ(drinkSeconds.size(), 103u);
  EXPECT_EQ(drinkSeconds.front(), secondOfDay({2026, 12, 22, 11, 0, 3, 0}));
  for (std::size_t i = 1; i < drinkSeconds.size(); ++i) {
    EXPECT_EQ(drinkSeconds[i] - drinkSeconds[i - 1], 105) << "drink " << i;
  }
}

TEST(IdleRest, MidnightRestartsAtItsFirstMomentAndChangesOnlyTheDateRow) {
  ProgramRun run({2026, 12, 22, 23, 59, 57, 0});
  FrameLog log(run);
  const std::vector<Frame>& frames = log.frames;
  run.terminal.wait(10);
  ASSERT_FALSE(run.run());

  const auto newDay = std::find_if(frames.begin(), frames.end(), [](const Frame& frame) {
    return frame.row(4).text.find("December 23") != std::string::npos;
  });
  ASSERT_NE(newDay, frames.end());
  EXPECT_EQ(newDay->local, (LocalDateTime{2026, 12, 23, 0, 0, 0, 0}));
  EXPECT_TRUE(newDay->shows({homeDateRow("December 23, 2026  Wednesday", "12:00:00 AM")}));
  // The restart cleared and redrew the whole screen (in other colours: the blanks of the first
  // start-up were cleared in 7 on 0, these in 15 on 0); only the date row looks different.
  EXPECT_EQ(newDay->differingRows, std::bitset<console::screenRows>(1u << 3));
  // The first drink of the new day is six seconds after that restart.
  const auto drink = std::find_if(frames.begin(), frames.end(), isDrinkFrame);
  ASSERT_NE(drink, frames.end());
  EXPECT_EQ(drink->local, (LocalDateTime{2026, 12, 23, 0, 0, 6, 0}));
}

TEST(IdleRest, KeysEndTheRestTheMomentTheyGoDown) {
  struct Case {
    const char* what;
    console::KeyPress key;
    ShownRow row22;  // what the screen shows at the moment of the key
  };
  const std::vector<Case> cases = {
      {"F2 starts the list", keys::f(2), testing_support::stopPrompt()},
      {"F4 starts the quiz", keys::f(4), testing_support::quizPrompt()},
  };
  for (const Case& c : cases) {
    ProgramRun run(morning);
    FrameLog log(run);
    const std::vector<Frame>& frames = log.frames;
    run.terminal.wait(1.337).press(c.key).wait(0.01);
    ASSERT_FALSE(run.run());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().monotonic, seconds(1.337)) << c.what;
    EXPECT_TRUE(frames.back().shows({c.row22})) << c.what;
  }

  // Esc ends the program at the moment it is pressed.
  ProgramRun run(morning);
  run.terminal.wait(2.718).press(keys::esc).wait(5);
  const auto outcome = run.run();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(run.clock.monotonicMicroseconds(), seconds(2.718));
}

TEST(IdleRest, ListKeepsTheTimingOfItsWaits) {
  // The list's reads follow its waits, so they never rest: one line every 18 ticks from the
  // press, not one at every whole second.
  ProgramRun run(morning);
  FrameLog log(run);
  const std::vector<Frame>& frames = log.frames;
  run.terminal.wait(0.3).press(keys::f(2)).wait(10.5);
  ASSERT_FALSE(run.run());

  std::vector<std::int64_t> lineTicks;
  for (const Frame& frame : frames) {
    if (frame.monotonic >= seconds(0.3)) lineTicks.push_back(console::tickAt(frame.monotonic));
  }
  ASSERT_EQ(lineTicks.size(), 11u);
  for (std::size_t i = 1; i < lineTicks.size(); ++i) {
    EXPECT_EQ(lineTicks[i] - lineTicks[i - 1], 18) << "line " << i;
  }
}

TEST(IdleRest, AClockSetBackIsFollowedFromTheRestAfterTheChange) {
  ProgramRun run(morning);
  bool changed = false;
  FrameLog log(run, [&] {
    // As 10:59:59 goes out, the user sets the clock back to 10:15:00.70.
    if (!changed && run.clock.localNow().second == 59) {
      changed = true;
      run.clock.setLocal({2026, 12, 22, 10, 15, 0, 70});
    }
  });
  run.terminal.wait(4);
  ASSERT_FALSE(run.run());

  // The rest under way when the clock was set ends where the old second would have; the second
  // 10:15:00, which was already three tenths gone, is not shown. From then on the rests end at
  // the new whole seconds.
  const std::vector<std::string> clocks = {"10:59:57 AM", "10:59:58 AM", "10:59:59 AM",
                                           "10:15:01 AM", "10:15:02 AM"};
  ASSERT_EQ(log.frames.size(), clocks.size());
  for (std::size_t i = 0; i < clocks.size(); ++i) {
    EXPECT_TRUE(log.frames[i].shows({homeDateRow(tuesday, clocks[i])})) << "frame " << i;
  }
  EXPECT_EQ(log.frames[3].monotonic, seconds(3));
  EXPECT_EQ(log.frames[4].local, (LocalDateTime{2026, 12, 22, 10, 15, 2, 0}));
}

}  // namespace
