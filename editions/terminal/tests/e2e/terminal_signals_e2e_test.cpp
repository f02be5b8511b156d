// Suspension and return, as under a user's shell: the program runs as a job of the harness's
// small shell, which takes the terminal back and puts its own (cooked) line modes back whenever
// the job stops, writes "[1]+  Stopped" on whatever screen is showing, and continues the job when
// told (fg). Whatever stopped the program (Ctrl+Z, SIGTSTP, SIGSTOP, SIGTTIN, SIGTTOU), and also
// when the terminal was resized meanwhile, the program must come back in its own modes with the
// whole grid drawn anew, and keys must work.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/support/key_names.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/terminal_state.h"

namespace {

using terminal_state::expectEndedWithTerminalAsFound;
using terminal_state::expectHomeScreenInFullScreenMode;
using terminal_state::homeScreenShown;
using terminal_state::modeDifferences;
using terminal_state::rawModes;
using terminal_state::rowContaining;
using testing_support::PtyOptions;
using testing_support::PtySession;

struct Stop {
  std::string name;
  std::function<void(PtySession&)> stop;
  bool terminalGivenBack;  // the program itself gave the terminal back before it stopped
  bool resizeWhileStopped;
};

void PrintTo(const Stop& stop, std::ostream* out) {
  *out << stop.name;
}

Stop bySignal(std::string name, int signo, bool terminalGivenBack, bool resize) {
  return {std::move(name), [signo](PtySession& s) { kill(s.programPid(), signo); },
          terminalGivenBack, resize};
}

const Stop stops[] = {
    {"CtrlZ", [](PtySession& s) { s.sendKeys("\x1a"); }, true, false},
    {"CtrlZThenResize", [](PtySession& s) { s.sendKeys("\x1a"); }, true, true},
    bySignal("SIGTSTP", SIGTSTP, true, false),
    bySignal("SIGSTOP", SIGSTOP, false, false),
    bySignal("SIGSTOPThenResize", SIGSTOP, false, true),
    bySignal("SIGTTIN", SIGTTIN, false, false),
    bySignal("SIGTTOU", SIGTTOU, false, true),
};

class SuspendE2e : public testing::TestWithParam<Stop> {};

TEST_P(SuspendE2e, ComesBackInItsOwnModesWithTheWholeGridAndKeysWork) {
  const Stop& how = GetParam();
  PtyOptions options = testing_support::programOptions();
  options.jobControl = true;
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));

  how.stop(session);
  ASSERT_TRUE(session.waitUntilProgramStopped()) << session.screenDump();
  ASSERT_TRUE(session.waitUntil([&] { return rowContaining(session, "Stopped").has_value(); }))
      << session.screenDump();
  if (how.terminalGivenBack) {
    // Ctrl+Z: the user's terminal as it was, while the program is away.
    EXPECT_FALSE(session.alternateScreen());
    EXPECT_TRUE(session.cursorVisible());
  }
  EXPECT_EQ(modeDifferences(session.initialLineModes(), session.lineModes()), "")
      << "the shell's own modes while the job is stopped";
  if (how.resizeWhileStopped) session.resize(30, 100);

  session.foreground();
  ASSERT_TRUE(session.waitUntil([&] {
    return homeScreenShown(session) && !rowContaining(session, "Stopped") &&
           rawModes(session.lineModes());
  })) << session.screenDump();
  EXPECT_TRUE(session.alternateScreen());
  EXPECT_FALSE(session.cursorVisible());

  // Keys work: F2 opens the list, F9 quits from it.
  session.sendKeys(testing_support::xtermKeys::f2);
  ASSERT_TRUE(session.waitUntil([&] {
    return testing_support::gridShows(session, {testing_support::listHeadings()});
  })) << session.screenDump();
  session.sendKeys(testing_support::xtermKeys::f9);
  expectEndedWithTerminalAsFound(session, 0);
}

INSTANTIATE_TEST_SUITE_P(HomeScreen, SuspendE2e, testing::ValuesIn(stops),
                         [](const testing::TestParamInfo<Stop>& param) {
                           return param.param.name;
                         });

TEST(SuspendE2e, StopAndContinueTwiceInARow) {
  PtyOptions options = testing_support::programOptions();
  options.jobControl = true;
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    kill(session.programPid(), SIGSTOP);
    ASSERT_TRUE(session.waitUntilProgramStopped());
    session.foreground();
    ASSERT_TRUE(session.waitUntil([&] {
      return homeScreenShown(session) && !rowContaining(session, "Stopped") &&
             rawModes(session.lineModes());
    })) << session.screenDump();
  }
  session.sendKeys("\x1b");
  expectEndedWithTerminalAsFound(session, 0);
}

}  // namespace
