// The console's waits, its idle pause, trap dispatch at step boundaries, restart, break and the
// fatal error report, on simulated time.

#include "console/text_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/console_screen_text.h"
#include "tests/support/simulated_clock.h"
#include "tests/support/virtual_terminal.h"

namespace {

using testing_support::SimulatedClock;
using testing_support::VirtualTerminal;
namespace keys = testing_support::keys;
using testing_support::seconds;

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() : clock({2026, 12, 22, 10, 0, 0, 0}), terminal(clock), con(terminal, clock) {}

  double elapsedSeconds() { return static_cast<double>(clock.monotonicMicroseconds()) / 1e6; }

  SimulatedClock clock;
  VirtualTerminal terminal;
  console::TextConsole con;
};

TEST(ConsoleTicks, TicksRunAtEighteenPointTwoHertz) {
  EXPECT_EQ(console::tickAt(0), 0);
  EXPECT_EQ(console::tickAt(54'925), 0);
  EXPECT_EQ(console::tickAt(54'926), 1);
  EXPECT_EQ(console::tickAt(seconds(3600)), 65'543);  // 18.2065 ticks a second
  for (const std::int64_t tick : {1LL, 18LL, 91LL, 65'543LL, 1'000'000'007LL}) {
    EXPECT_EQ(console::tickAt(console::tickStart(tick)), tick);
    EXPECT_EQ(console::tickAt(console::tickStart(tick) - 1), tick - 1);
  }
}

TEST_F(ConsoleTest, TimedWaitsLastTheirTicksFromTheFirstTickAfterTheCall) {
  struct Case {
    int seconds;
    double startOffset;  // where in the current tick the call comes
    double shortest, longest;
  };
  // n seconds are 18n + (n+2)/5 ticks: 18 for 1 s, 91 for 5 s.
  const std::vector<Case> cases = {
      {1, 0.0, 0.93, 0.99},   {1, 0.054, 0.93, 0.99}, {5, 0.0, 4.94, 5.00},
      {5, 0.030, 4.94, 5.00}, {2, 0.010, 1.92, 1.98},
  };
  for (const Case& c : cases) {
    clock.advanceBy(seconds(c.startOffset));
    const double before = elapsedSeconds();
    terminal.wait(10);
    con.sleepSeconds(c.seconds);
    const double waited = elapsedSeconds() - before;
    EXPECT_GE(waited, c.shortest) << c.seconds << " s from offset " << c.startOffset;
    EXPECT_LE(waited, c.longest) << c.seconds << " s from offset " << c.startOffset;
    // Land on a tick boundary again for the next case.
    clock.advanceTo(console::tickStart(console::tickAt(clock.monotonicMicroseconds()) + 1));
  }
}

TEST_F(ConsoleTest, AKeyEndsAWaitAtOnceAndStaysToBeRead) {
  terminal.wait(2).press(keys::ch('4')).wait(10);
  con.sleepSeconds(5);
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 2.0);
  EXPECT_EQ(con.readKey(), "4");
}

TEST_F(ConsoleTest, ShiftEndsAWaitAndLeavesNothingToRead) {
  terminal.wait(0.5).press(keys::shift).wait(10);
  con.sleepSeconds(1);
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 0.5);
  EXPECT_EQ(con.readKey(), "");
}

TEST_F(ConsoleTest, UntimedWaitIsNotEndedByAKeyTypedBeforeIt) {
  terminal.press(keys::ch('a')).wait(3).press(keys::ch('b')).wait(1);
  con.checkKeyTraps();  // 'a' goes down before the wait
  con.sleepSeconds(0);
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 3.0);
  EXPECT_EQ(con.readKey(), "a");
  EXPECT_EQ(con.readKey(), "b");
}

TEST_F(ConsoleTest, EmptyReadKeyRestsUntilTheNextWholeSecondAndAKeyEndsTheRest) {
  // 10:00:00.25: the next whole second of the time of day is 0.75 s away.
  clock.advanceTo(seconds(0.25));
  terminal.wait(2.5).press(keys::ch('k')).wait(1);
  // The first empty read does not rest: only a program that polls does.
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 0.25);
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 1.0);
  EXPECT_EQ(clock.localNow(), (clocks::LocalDateTime{2026, 12, 22, 10, 0, 1, 0}));
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 2.0);
  // A key during the rest ends it at once; the rest still gives "", the next read has the key.
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 2.5);
  EXPECT_EQ(con.readKey(), "k");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 2.5);
  EXPECT_EQ(terminal.wakeups(), 3);
}

TEST_F(ConsoleTest, RestEndsAtTheSecondAfterThePreviousReadSoASlowPassMissesNoSecond) {
  terminal.wait(5);
  clock.advanceTo(seconds(0.9));
  EXPECT_EQ(con.readKey(), "");
  // The pass in between takes 0.2 s and crosses 10:00:01: the next read does not rest, since the
  // second it would rest for has already begun.
  clock.advanceBy(seconds(0.2));
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 1.1);
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 2.0);
}

TEST_F(ConsoleTest, RestFollowsTheTimeOfDayNotTheStartOfTheRun) {
  // The user sets the clock to 10:30:00.6 while the program rests: from the next rest on the
  // rests end at its whole seconds.
  terminal.wait(5);
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 1.0);
  clock.setLocal({2026, 12, 22, 10, 30, 0, 60});
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 2.0);  // the rest already under way
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 2.4);
  EXPECT_EQ(clock.localNow(), (clocks::LocalDateTime{2026, 12, 22, 10, 30, 2, 0}));
}

TEST_F(ConsoleTest, SignalEndsARestAndTheNextRestEndsAtTheWholeSecond) {
  clock.advanceTo(seconds(0.1));
  terminal.wait(0.4).signal().wait(2);
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 0.4);
  EXPECT_EQ(con.readKey(), "");
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 1.0);
}

TEST_F(ConsoleTest, ARestShowsTheFrameFirst) {
  terminal.wait(5);
  EXPECT_EQ(con.readKey(), "");
  con.setCursor(2, 1);
  con.printText("before the rest");
  EXPECT_EQ(terminal.framesWithChanges(), 0);
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(terminal.framesWithChanges(), 1);
  EXPECT_TRUE(testing_support::screenShows(terminal.shown(), {{2, "before the rest", ""}}));
}

TEST_F(ConsoleTest, StepBoundariesAskForInputOnlyWhenSomeCanHaveArrived) {
  terminal.wait(1.5).press(keys::ch('z')).wait(10);
  con.armKeyTrap(2);
  for (int i = 0; i < 100; ++i) {
    con.setCursor(1, 1);
    con.printText("busy");
  }
  EXPECT_EQ(terminal.inputChecks(), 0);
  // Time moves outside the terminal, past the key: the next boundary takes it.
  clock.advanceBy(seconds(2));
  con.checkKeyTraps();
  EXPECT_EQ(terminal.inputChecks(), 1);
  EXPECT_TRUE(con.keyboard().hasUnreadKeys());
  EXPECT_EQ(con.readKey(), "z");
}

TEST_F(ConsoleTest, TimedWaitSleepsOnceUnlessAKeyOrASignalWakesIt) {
  terminal.wait(3).signal().wait(20);
  con.sleepSeconds(5);
  // Woken once by the signal at 3 s and once by the deadline: never tick by tick.
  EXPECT_EQ(terminal.wakeups(), 2);
  EXPECT_GE(elapsedSeconds(), 4.94);
  EXPECT_LE(elapsedSeconds(), 5.0);
}

TEST_F(ConsoleTest, ReadKeyRightAfterAWaitNeverRests) {
  terminal.wait(60);
  con.sleepSeconds(1);
  const std::int64_t afterWait = clock.monotonicMicroseconds();
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(clock.monotonicMicroseconds(), afterWait);
  // Fifty one-second waits, each followed by a read, take exactly 50 x 18 ticks.
  const std::int64_t startTick = console::tickAt(afterWait);
  for (int i = 0; i < 50; ++i) {
    con.sleepSeconds(1);
    EXPECT_EQ(con.readKey(), "");
  }
  EXPECT_EQ(console::tickAt(clock.monotonicMicroseconds()), startTick + 50 * 18);
}

TEST_F(ConsoleTest, FramesReachTheTerminalOnlyWhenTheProgramWaits) {
  terminal.wait(5);
  con.setCursor(3, 1);
  con.printText("hello");
  EXPECT_EQ(terminal.framesWithChanges(), 0);
  con.sleepSeconds(1);
  EXPECT_EQ(terminal.framesWithChanges(), 1);
  EXPECT_TRUE(testing_support::screenShows(terminal.shown(), {{3, "hello", ""}}));
  // The same text again changes nothing on screen and costs no frame.
  con.setCursor(3, 1);
  con.printText("hello");
  con.sleepSeconds(1);
  EXPECT_EQ(terminal.framesWithChanges(), 1);
}

TEST_F(ConsoleTest, TrappedKeyRunsItsHandlerAtTheBoundaryAfterTheWait) {
  std::vector<std::string> log;
  con.armKeyTrap(2);
  con.setKeyTrapHandler(2, [&] { log.push_back("F2 at " + std::to_string(elapsedSeconds())); });
  terminal.wait(0.5).press(keys::f(2)).wait(5);
  log.push_back("wait");
  con.sleepSeconds(5);
  log.push_back("after");
  EXPECT_EQ(log, (std::vector<std::string>{"wait", "F2 at 0.500000", "after"}));
  EXPECT_EQ(con.readKey(), "");
}

TEST_F(ConsoleTest, HandlersNestButNeverInsideThemselves) {
  std::vector<std::string> log;
  con.armKeyTrap(2);
  con.armKeyTrap(4);
  con.setKeyTrapHandler(2, [&] {
    log.push_back("F2 in");
    con.sleepSeconds(5);  // F4 ends it, then starts nested
    log.push_back("F2 out");
  });
  con.setKeyTrapHandler(4, [&] {
    log.push_back("F4 in");
    con.sleepSeconds(5);  // F2 ends it but starts nothing: trap 2 is suspended
    log.push_back("F4 out");
  });
  terminal.press(keys::f(2)).wait(1).press(keys::f(4)).wait(1).press(keys::f(2)).wait(20);
  con.checkKeyTraps();
  // F2 pressed inside F4 was remembered; once the F2 handler has returned it runs again at the
  // next check.
  con.checkKeyTraps();
  EXPECT_EQ(log,
            (std::vector<std::string>{"F2 in", "F4 in", "F4 out", "F2 out", "F2 in", "F2 out"}));
}

TEST_F(ConsoleTest, RestartFromANestedHandlerTurnsEveryTrapOffAndKeepsUnreadKeys) {
  con.armKeyTrap(2);
  con.armKeyTrap(4);
  con.setKeyTrapHandler(2, [&] { con.sleepSeconds(5); });
  con.setKeyTrapHandler(4, [&] { con.restartProgram(); });
  terminal.press(keys::f(2)).press(keys::ch('q')).wait(1).press(keys::f(4)).wait(5);
  EXPECT_THROW(con.checkKeyTraps(), console::RestartRequest);
  EXPECT_EQ(con.keyboard().trapState(2), console::TrapState::off);
  EXPECT_EQ(con.keyboard().trapState(4), console::TrapState::off);
  EXPECT_EQ(con.readKey(), "q");
}

TEST_F(ConsoleTest, BreakShowsItsPromptWaitsForAKeyAndEndsWithStatusZero) {
  con.setCursor(5, 10);
  con.printText("busy");
  terminal.press(keys::ch('z')).wait(1).press(keys::breakKey).wait(1).press(keys::ch('x')).wait(1);
  try {
    for (;;) con.sleepSeconds(5);
  } catch (const console::EndRequest& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_TRUE(testing_support::screenShows(
      terminal.shown(),
      {{5, "         busy*Break*", ""}, {6, "Press any key to return to system", ""}}));
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 2.0);
}

TEST_F(ConsoleTest, FatalErrorReportShowsMessageBlankLineAndPrompt) {
  con.setCursor(3, 5);
  con.printText("x");
  terminal.press(keys::ch('a')).wait(1).press(keys::ch('b')).wait(1);
  con.checkKeyTraps();  // 'a' is typed before the error: discarded, it does not answer the prompt
  int status = 0;
  try {
    con.setCursor(26, 1);
  } catch (const runtime::FatalError& error) {
    status = con.reportFatalError(error);
  }
  EXPECT_EQ(status, 255);
  EXPECT_TRUE(testing_support::screenShows(terminal.shown(),
                                           {{4, "Illegal function call in setCursor", ""},
                                            {5, "", ""},
                                            {6, "Press any key to return to system", ""}}));
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 1.0);
}

TEST_F(ConsoleTest, PauseHoldsTheProgramAtTheNextBoundary) {
  terminal.press(keys::pauseKey).wait(4).press(keys::ch('r')).wait(1).press(keys::ch('s')).wait(1);
  con.checkKeyTraps();
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 4.0);  // held until 'r', which is used up
  EXPECT_EQ(con.readKey(), "");
}

TEST_F(ConsoleTest, TheBreakKeyEndsAPauseAndBreaks) {
  con.setCursor(5, 1);
  terminal.wait(1).press(keys::pauseKey).wait(2).press(keys::breakKey).wait(1).press(keys::ch('k'));
  try {
    for (;;) con.readKey();
  } catch (const console::EndRequest& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_TRUE(testing_support::screenShows(terminal.shown(), {{5, "*Break*", ""}}));
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 4.0);  // the break at 3 s, its prompt answered at 4 s
}

TEST_F(ConsoleTest, ATrappedKeyEndsAPauseAndItsHandlerRuns) {
  int ran = 0;
  con.armKeyTrap(9);
  con.setKeyTrapHandler(9, [&] { ++ran; });
  terminal.wait(1).press(keys::pauseKey).wait(2).press(keys::f(9)).wait(1);
  while (ran == 0) con.readKey();
  EXPECT_DOUBLE_EQ(elapsedSeconds(), 3.0);
  EXPECT_EQ(con.readKey(), "");
}

}  // namespace
