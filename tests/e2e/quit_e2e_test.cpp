// The ways out of the real program, and the terminal it leaves behind.
//
// While the home screen shows, the program holds the alternate screen, hides the cursor and reads
// raw keys (no echo, no line editing); every way out must give all three back. Esc is sent on its
// own, because the program tells a lone Esc from the start of a key sequence by a short pause.
// Alt+X is the Esc byte followed by "x" in one write, and must not be taken for Esc.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::programOptions;
using testing_support::PtySession;

constexpr tcflag_t echoAndCanonical = ECHO | ICANON;

bool homeScreenShown(const PtySession& session) {
  const std::string clockStart = session.text(4, 58, 1);
  return session.text(3, 26, 24) == "Orvelind Capitols/States" &&
         session.text(22, 60, 9) == "F9 > Quit" && clockStart >= "1" && clockStart <= "9";
}

// Waits for the home screen and checks that the program holds the terminal as a full screen.
void expectHomeScreenInFullScreenMode(PtySession& session) {
  ASSERT_TRUE(session.waitUntil([&] { return homeScreenShown(session); })) << session.screenDump();
  EXPECT_TRUE(session.alternateScreen());
  EXPECT_FALSE(session.cursorVisible());
  EXPECT_EQ(session.lineModes().c_lflag & echoAndCanonical, tcflag_t{0});
}

void expectEndedWithTerminalAsFound(PtySession& session) {
  EXPECT_EQ(session.waitForExit(), 0) << session.screenDump();
  EXPECT_FALSE(session.alternateScreen());
  EXPECT_TRUE(session.cursorVisible());
  EXPECT_EQ(session.lineModes().c_lflag & echoAndCanonical, echoAndCanonical);
}

std::optional<int> rowContaining(const PtySession& session, const std::string& text) {
  for (int row = 1; row <= session.rows(); ++row) {
    if (session.rowText(row).find(text) != std::string::npos) return row;
  }
  return std::nullopt;
}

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
  expectEndedWithTerminalAsFound(session);
}

INSTANTIATE_TEST_SUITE_P(HomeScreen, QuitKeyE2e,
                         testing::Values(QuitKey{"Esc", "\x1b"}, QuitKey{"F9", "\x1b[20~"}),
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
           session.text(*breakRow + 1, 1, 33) == "Press any key to return to system";
  })) << session.screenDump();
  EXPECT_TRUE(session.running()) << "the prompt waits for a key";

  session.sendKeys("k");
  expectEndedWithTerminalAsFound(session);
}

TEST(AltXE2e, LeavesTheProgramRunningAndEscStillEndsIt) {
  PtySession session(programOptions());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  const std::string clockBefore = session.text(4, 58, 8);
  session.sendKeys("\x1bx");

  // A tick of the clock after the keys shows the home loop still running.
  ASSERT_TRUE(session.waitUntil(
      [&] { return session.text(4, 58, 8) != clockBefore && homeScreenShown(session); }, 2500ms))
      << session.screenDump();
  EXPECT_TRUE(session.running());
  EXPECT_TRUE(session.alternateScreen());

  session.sendKeys("\x1b");
  expectEndedWithTerminalAsFound(session);
}

}  // namespace
