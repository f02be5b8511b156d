// The real program's three screens under a terminal emulator: the list (F2, s, c back home), the
// quiz (F4, a digit, the blinking answer, 4 back home) and the first drink on the home screen.
// Keys are sent as an xterm sends them; the quiz's questions depend on the time it starts, so its
// test checks the layout and which row blinks, not which states it drew.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::ScreenRows;
using testing_support::ShownRow;
using testing_support::waitForScreen;

constexpr const char* f2 = "\x1bOQ";
constexpr const char* f4 = "\x1bOS";

std::string at(int column, const std::string& text) {
  return std::string(static_cast<std::size_t>(column - 1), ' ') + text;
}
std::string paint(const std::string& text, char mark) {
  std::string marks = text;
  for (char& c : marks) c = c == ' ' ? ' ' : mark;
  return marks;
}
ShownRow row(int number, int column, const std::string& text, char mark) {
  return {number, at(column, text), paint(at(column, text), mark)};
}

PtyOptions programOptions() {
  PtyOptions options;
  options.argv = {ORVELIND_BINARY};
  options.timeZone = "UTC0";
  return options;
}

const std::string menuText =
    at(3, "F2 > Scroll") + std::string(16, ' ') + "F4 > Quiz" + std::string(21, ' ') + "F9 > Quit";

bool onHomeScreen(const PtySession& session) {
  return testing_support::screenShows(
      session, {row(7, 29, "(by Wendelmoor)", 'd'), {22, menuText, paint(menuText, 'f')}});
}

TEST(ScreensE2e, ListStopsWithSAndCBringsTheHomeScreenBack) {
  PtySession session(programOptions());
  ASSERT_TRUE(session.waitUntil([&] { return onHomeScreen(session); })) << session.screenDump();
  session.sendKeys(f2);
  const std::string headings = at(18, "States") + std::string(14, ' ') + "Capitals";
  ASSERT_TRUE(waitForScreen(session, {{6, headings, paint(headings, 'a')},
                                      {7, at(15, "Alabama") + std::string(16, ' ') + "Montgomery",
                                       paint(at(15, "Alabama") + std::string(16, ' ') + "Montgomery", 'f')},
                                      row(22, 4, "Stop Scrolling With Either ( E ) or ( S )", '9')}));
  session.sendKeys("s");
  ASSERT_TRUE(waitForScreen(session, {row(22, 5, "Touch C key to continue", 'f')}));
  session.sendKeys("c");
  EXPECT_TRUE(session.waitUntil([&] { return onHomeScreen(session); })) << session.screenDump();
  session.sendKeys("\x1b");
  EXPECT_EQ(session.waitForExit(), 0);
}

// The option row (9-11) that blinks, or 0.
int blinkingOption(const PtySession& session) {
  int found = 0;
  for (int r = 9; r <= 11; ++r) {
    const testing_support::Cell label = session.cell(r, 45);
    if (label.blink && label.foreground.isIndex(83)) found = found == 0 ? r : -1;
  }
  return found;
}

TEST(ScreensE2e, QuizShowsTheAnswerBlinkingAndFourGoesHome) {
  PtySession session(programOptions());
  ASSERT_TRUE(session.waitUntil([&] { return onHomeScreen(session); })) << session.screenDump();
  session.sendKeys(f4);
  const std::string prompt =
      at(6, "Touch The Number For Correct State") + std::string(10, ' ') + "Touch 4 To Exit";
  ASSERT_TRUE(session.waitUntil([&] {
    return session.text(9, 45, 4) == "1 > " && session.text(10, 45, 4) == "2 > " &&
           session.text(11, 45, 4) == "3 > " &&
           testing_support::screenShows(session, {{22, prompt, paint(prompt, 'e')}});
  })) << session.screenDump();
  EXPECT_EQ(blinkingOption(session), 0);
  // The capital on row 8 is one of the three options' capitals; here only its place is known.
  EXPECT_NE(session.text(8, 31, 20).find_first_not_of(' '), std::string::npos);

  session.sendKeys("2");
  ASSERT_TRUE(session.waitUntil([&] { return blinkingOption(session) > 0; })) << session.screenDump();

  // F4 inside the quiz only ends a wait and leaves nothing to read: it ends the first blinking
  // wait, the second runs its five seconds, and the 4 typed at the next question is its answer.
  session.sendKeys(f4);
  ASSERT_TRUE(session.waitUntil([&] { return blinkingOption(session) == 0; })) << session.screenDump();
  session.sendKeys("4");
  EXPECT_TRUE(session.waitUntil([&] { return onHomeScreen(session); })) << session.screenDump();
  session.sendKeys("\x1b[20~");  // F9
  EXPECT_EQ(session.waitForExit(), 0);
}

TEST(ScreensE2e, ADrinkAppearsWithinTenSecondsWithTheMenuMovedUp) {
  PtySession session(programOptions());
  ASSERT_TRUE(session.waitUntil(
      [&] {
        return session.rowText(6).find(" (Drink)") != std::string::npos &&
               session.text(22, 28, 8) == "https://" &&
               testing_support::screenShows(session, {{21, menuText, paint(menuText, 'f')}});
      },
      10s))
      << session.screenDump();
  EXPECT_TRUE(session.cell(6, 38).foreground.isIndex(227));  // the name in yellow
  EXPECT_EQ(session.text(22, 1, 27), std::string(27, ' '));
  EXPECT_TRUE(session.running());
}

}  // namespace
