// The ways out of the real program, and the terminal it leaves behind.
//
// While the home screen shows, the program holds the alternate screen, hides the cursor and reads
// raw keys (no echo, no line editing); every way out must give all three back. Esc is sent on its
// own, because the program tells a lone Esc from the start of a key sequence by a short pause.
// Alt+X is the Esc byte followed by "x" in one write, and must not be taken for Esc.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/expected_rows.h"
#include "tests/support/key_names.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"
#include "tests/support/terminal_state.h"

namespace {

using namespace std::chrono_literals;
using terminal_state::expectEndedWithTerminalAsFound;
using terminal_state::expectHomeScreenInFullScreenMode;
using terminal_state::homeScreenShown;
using terminal_state::rowContaining;
using testing_support::programOptions;
using testing_support::PtySession;

struct QuitKey {
  const char* name;
  const char* bytes;
};

void PrintTo(const QuitKey& key, std::ostream* out) {
  *out << key.name;
}

class QuitKeyE2e : public testing::TestWithParam<QuitKey> {};

TEST_P(QuitKeyE2e, EndsWithStatusZeroAndGivesTheTerminalBack) {
  PtySession session(programOptions());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  session.sendKeys(GetParam().bytes);
  expectEndedWithTerminalAsFound(session, 0);
}

INSTANTIATE_TEST_SUITE_P(HomeScreen, QuitKeyE2e,
                         testing::Values(QuitKey{"Esc", testing_support::xtermKeys::esc},
                                         QuitKey{"F9", testing_support::xtermKeys::f9}),
                         [](const testing::TestParamInfo<QuitKey>& param) {
                           return std::string(param.param.name);
                         });

TEST(BreakKeyE2e, ShowsBreakThenEndsOnTheNextKey) {
  PtySession session(programOptions());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  session.sendKeys("\x03");

  std::optional<int> breakRow;
  ASSERT_TRUE(session.waitUntil([&] {
    breakRow = rowContaining(session, "*Break*");
    return breakRow && *breakRow < session.rows() &&
           testing_support::screenShows(
               session,
               {testing_support::textOnly(*breakRow + 1, "Press any key to return to system")});
  })) << session.screenDump();
  EXPECT_TRUE(session.running()) << "the prompt waits for a key";

  session.sendKeys("k");
  expectEndedWithTerminalAsFound(session, 0);
}

TEST(AltXE2e, LeavesTheProgramRunningAndEscStillEndsIt) {
  PtySession session(programOptions());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  const std::string clockBefore = testing_support::shownClockField(session);
  session.sendKeys("\x1bx");

  // A tick of the clock after the keys shows the home loop still running.
  ASSERT_TRUE(session.waitUntil(
      [&] {
        return testing_support::shownClockField(session) != clockBefore && homeScreenShown(session);
      },
      2500ms))
      << session.screenDump();
  EXPECT_TRUE(session.running());
  EXPECT_TRUE(session.alternateScreen());

  session.sendKeys("\x1b");
  expectEndedWithTerminalAsFound(session, 0);
}

}  // namespace
