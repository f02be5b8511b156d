// The real program's three screens under a terminal emulator: the list (F2, s, c back home), the
// quiz (F4, a digit, the blinking answer, 4 back home) and the first drink on the home screen.
// Keys are sent as an xterm sends them; the quiz's questions depend on the time it starts, so its
// test checks the layout and which row blinks, not which states it drew.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/expected_rows.h"
#include "tests/support/key_names.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"

namespace {

using namespace std::chrono_literals;
using testing_support::at;
using testing_support::paint;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::ScreenRows;
using testing_support::ShownRow;
using testing_support::waitForScreen;

using testing_support::xtermKeys::f2;
using testing_support::xtermKeys::f4;
using testing_support::xtermKeys::f9;

PtyOptions optionsInUtc() {
  PtyOptions options = testing_support::programOptions();
  options.timeZone = "UTC0";
  return options;
}

bool onHomeScreen(const PtySession& session) {
  return testing_support::screenShows(session, testing_support::homeScreenRows());
}

TEST(ScreensE2e, ListStopsWithSAndCBringsTheHomeScreenBack) {
  PtySession session(optionsInUtc());
  ASSERT_TRUE(session.waitUntil([&] { return onHomeScreen(session); })) << session.screenDump();
  session.sendKeys(f2);
  ASSERT_TRUE(waitForScreen(session, {testing_support::listHeadings(),
                                      testing_support::recordRow(7, "Alabama", "Montgomery"),
                                      testing_support::stopPrompt()}));
  session.sendKeys("s");
  ASSERT_TRUE(waitForScreen(session, {testing_support::continuePrompt()}));
  session.sendKeys("c");
  EXPECT_TRUE(session.waitUntil([&] { return onHomeScreen(session); })) << session.screenDump();
  session.sendKeys("\x1b");
  EXPECT_EQ(session.waitForExit(), 0);
}

// The option row (9-11) that blinks, or 0.
int blinkingOption(const PtySession& session) {
  int found = 0;
  for (int r = 9; r <= 11; ++r) {
    const testing_support::EmulatedCell label = session.cell(r, 45);
    if (label.blink && label.foreground.isIndex(83)) found = found == 0 ? r : -1;
  }
  return found;
}

TEST(ScreensE2e, QuizShowsTheAnswerBlinkingAndFourGoesHome) {
  PtySession session(optionsInUtc());
  ASSERT_TRUE(session.waitUntil([&] { return onHomeScreen(session); })) << session.screenDump();
  session.sendKeys(f4);
  ASSERT_TRUE(session.waitUntil([&] {
    return testing_support::quizQuestionShown(session) &&
           testing_support::screenShows(session, {testing_support::quizPrompt()});
  })) << session.screenDump();
  EXPECT_EQ(blinkingOption(session), 0);
  // The capital on row 8 is one of the three options' capitals; here only its place is known.
  EXPECT_NE(session.text(8, 31, 20).find_first_not_of(' '), std::string::npos);

  session.sendKeys("2");
  ASSERT_TRUE(session.waitUntil([&] { return blinkingOption(session) > 0; }))
      << session.screenDump();

  // F4 inside the quiz only ends a wait and leaves nothing to read: it ends the first blinking
  // wait, the second runs its five seconds, and the 4 typed at the next question is its answer.
  // The second wait is five seconds of its own, so the deadline leaves room beyond it.
  session.sendKeys(f4);
  ASSERT_TRUE(
      session.waitUntil([&] { return blinkingOption(session) == 0; }, std::chrono::seconds(10)))
      << session.screenDump();
  session.sendKeys("4");
  EXPECT_TRUE(session.waitUntil([&] { return onHomeScreen(session); })) << session.screenDump();
  session.sendKeys(f9);
  EXPECT_EQ(session.waitForExit(), 0);
}

TEST(ScreensE2e, ADrinkAppearsWithinTenSecondsWithTheMenuMovedUp) {
  PtySession session(optionsInUtc());
  ASSERT_TRUE(session.waitUntil(
      [&] {
        return session.rowText(6).find(" (Drink)") != std::string::npos &&
               session.text(22, 28, 8) == "https://" &&
               testing_support::screenShows(session, {testing_support::menuRow(21)});
      },
      10s))
      << session.screenDump();
  EXPECT_TRUE(session.cell(6, 38).foreground.isIndex(227));  // the name in yellow
  EXPECT_EQ(session.text(22, 1, 27), std::string(27, ' '));
  EXPECT_TRUE(session.running());
}

}  // namespace
