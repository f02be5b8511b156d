// Checks of the pty harness itself, against small shell programs whose output is known exactly.
//
// If these fail, an end-to-end failure of the real program says nothing about the program. Each
// shell program that has to stay alive waits in `read` for a key, so no test depends on timing:
// the test sends the key when it has seen what it wanted.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/pty_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::CellColor;
using testing_support::PtyOptions;
using testing_support::PtySession;

PtyOptions shell(const std::string& script) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", script};
  return options;
}

TEST(PtyHarness, ReadsTextColourAndAttributesOfEachCell) {
  // Row 3 from column 26: "Ab" white on black by 256-colour index, a blinking bold "C" in bright
  // magenta by the 16-colour code, then a full block (UTF-8) in yellow.
  PtySession session(shell(
      "printf '\\033[3;26H\\033[38;5;231;48;5;16mAb\\033[1;5;95mC\\033[0;38;5;227m\\342\\226\\210'"
      "; read x"));
  ASSERT_TRUE(session.waitUntil([&] { return session.text(3, 26, 4) == "AbC\u2588"; }))
      << session.screenDump();

  const auto a = session.cell(3, 26);
  EXPECT_EQ(a.character, U'A');
  EXPECT_TRUE(a.foreground.isIndex(231)) << a.foreground.describe();
  EXPECT_TRUE(a.background.isIndex(16)) << a.background.describe();
  EXPECT_TRUE(a.background.isPaletteBlack());
  EXPECT_FALSE(a.blink);
  EXPECT_FALSE(a.bold);

  const auto c = session.cell(3, 28);
  EXPECT_TRUE(c.foreground.isIndex(13)) << c.foreground.describe();
  EXPECT_TRUE(c.blink);
  EXPECT_TRUE(c.bold);

  const auto block = session.cell(3, 29);
  EXPECT_EQ(block.character, U'\u2588');
  EXPECT_TRUE(block.foreground.isIndex(227)) << block.foreground.describe();
  EXPECT_EQ(block.background.kind, CellColor::Kind::Default);
  EXPECT_FALSE(block.background.isPaletteBlack());

  const auto untouched = session.cell(1, 1);
  EXPECT_EQ(untouched.character, U' ');
  EXPECT_EQ(untouched.foreground.kind, CellColor::Kind::Default);
  EXPECT_EQ(session.rowText(3), std::string(25, ' ') + "AbC\u2588" + std::string(51, ' '));
}

TEST(PtyHarness, TracksAlternateScreenAndCursorUntilTheEnd) {
  PtySession session(
      shell("printf '\\033[?1049h\\033[?25l\\033[Hon the alternate screen'; read x;"
            " printf '\\033[?25h\\033[?1049l'; exit 3"));
  ASSERT_TRUE(session.waitUntil([&] {
    return session.text(1, 1, 23) == "on the alternate screen";
  })) << session.screenDump();
  EXPECT_TRUE(session.alternateScreen());
  EXPECT_FALSE(session.cursorVisible());

  session.sendKeys("\r");
  EXPECT_EQ(session.waitForExit(), 3) << session.screenDump();
  EXPECT_FALSE(session.alternateScreen());
  EXPECT_TRUE(session.cursorVisible());
  EXPECT_EQ(session.rowText(1), std::string(80, ' ')) << "the primary screen is back";
}

TEST(PtyHarness, GivesTheChildAFixedEnvironmentAndTheScreenSize) {
  // The caller's own screen size must not leak into the child.
  setenv("LINES", "99", 1);
  setenv("COLUMNS", "99", 1);
  setenv("LC_ALL", "POSIX", 1);
  PtyOptions options = shell(
      "printf '%s|%s|%s|%s|%s|%s\\r\\n' \"$TERM\" \"$LANG\" \"${LC_ALL-none}\" \"${LINES-none}\""
      " \"${COLUMNS-none}\" \"$TZ\"; stty size; read x");
  options.timeZone = "ORV-5:30";
  PtySession session(options);
  unsetenv("LINES");
  unsetenv("COLUMNS");
  unsetenv("LC_ALL");

  ASSERT_TRUE(session.waitUntil([&] { return session.text(2, 1, 5) == "25 80"; }))
      << session.screenDump();
  const std::string expected = "xterm-256color|C.UTF-8|none|none|none|ORV-5:30";
  EXPECT_EQ(session.text(1, 1, static_cast<int>(expected.size())), expected);
}

TEST(PtyHarness, ReadsTheLineModesTheChildLeavesBehind) {
  struct Case {
    const char* script;
    bool echoAndCanonical;
  };
  for (const Case& test : {Case{"exit 0", true}, Case{"stty -echo -icanon; exit 0", false}}) {
    SCOPED_TRACE(test.script);
    PtySession session(shell(test.script));
    EXPECT_EQ(session.initialLineModes().c_lflag & (ECHO | ICANON), tcflag_t{ECHO | ICANON});
    ASSERT_EQ(session.waitForExit(), 0);
    EXPECT_EQ((session.lineModes().c_lflag & (ECHO | ICANON)) == (ECHO | ICANON),
              test.echoAndCanonical);
  }
}

TEST(PtyHarness, AnswersTheTerminalQueriesOfTheChild) {
  // A device attributes query: the reply comes back as input, starting ESC [ ?.
  PtySession session(
      shell("stty -echo -icanon; printf '\\033[c'; r=$(dd bs=1 count=3 2>/dev/null | od -An -tx1);"
            " printf 'reply:%s' \"$r\"; read x"));
  ASSERT_TRUE(session.waitUntil([&] { return session.text(1, 1, 15) == "reply: 1b 5b 3f"; }))
      << session.screenDump();
}

TEST(PtyHarness, ReportsHowTheChildEnded) {
  struct Case {
    std::vector<std::string> argv;
    int status;
  };
  const Case cases[] = {
      {{"/bin/sh", "-c", "exit 7"}, 7},
      {{"/bin/sh", "-c", "kill -KILL $$"}, 128 + SIGKILL},
      {{"/nonexistent/program"}, 127},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.argv.back());
    PtyOptions options;
    options.argv = test.argv;
    PtySession session(options);
    EXPECT_EQ(session.waitForExit(), test.status);
    EXPECT_FALSE(session.running());
  }
}

TEST(PtyHarness, AStuckChildCostsOnlyTheDeadlineAndIsKilledAtTheEnd) {
  pid_t pid = -1;
  {
    PtySession session(shell("read x"));
    pid = session.pid();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.waitUntil([] { return false; }, 200ms));
    EXPECT_EQ(session.waitForExit(100ms), std::nullopt);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 300ms);
    EXPECT_LT(elapsed, 2s);
    EXPECT_TRUE(session.running());
  }
  // Killed and reaped: the pid no longer names a process of ours, not even a zombie.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

// A slow line of 960 bytes a second: 96 bytes written at once take 100 ms to cross, and none
// shows before it has crossed; 9 bytes written on an idle line take 9.4 ms, nothing of the first
// write's time carried over.
TEST(PtyHarness, ASlowLineShowsEachByteOnlyOnceItHasCrossed) {
  PtyOptions options = shell("stty -echo; printf '%095d|' 0; read x; printf 'ABCDEFGHI'; read x");
  options.lineBytesPerSecond = 960;
  PtySession session(options);
  ASSERT_TRUE(session.waitUntil([&] { return session.text(1, 1, 1) == "0"; }))
      << session.screenDump();
  // The last byte is still 99 ms away when the first shows. (How long the test took to see the
  // first is the machine's load, not the line's, so the wait is measured by the line's own
  // accounting below rather than by the test's clock.)
  EXPECT_NE(session.text(2, 16, 1), "|") << session.screenDump();
  ASSERT_TRUE(session.waitUntil([&] { return session.text(2, 16, 1) == "|"; }))
      << session.screenDump();
  EXPECT_GE(session.lineDelay(), 99ms);
  EXPECT_LE(session.lineDelay(), 101ms);

  session.sendKeys("\n");
  ASSERT_TRUE(session.waitUntil([&] { return session.text(2, 25, 1) == "I"; }))
      << session.screenDump();
  EXPECT_GE(session.lineDelay(), 9ms);
  EXPECT_LE(session.lineDelay(), 10ms);
}

}  // namespace
