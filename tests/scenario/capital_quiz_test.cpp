// The capital quiz that F4 opens, as a user meets it, on simulated time. The generator is seeded
// from the time of day at start-up, so a run started at a known time asks known questions: at
// noon the first three draws pick records 28, 26 and 5 (Nevada, Montana, California) and the
// fourth picks option 2.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/text_console.h"
#include "tests/support/console_screen_text.h"
#include "tests/support/expected_rows.h"
#include "tests/support/program_run.h"
#include "tests/support/session_moments.h"

namespace {

using clocks::LocalDateTime;
using console::KeyPress;
using testing_support::at;
using testing_support::paint;
using testing_support::ProgramRun;
using testing_support::ScreenRows;
using testing_support::screenShows;
using testing_support::ShownRow;
namespace keys = testing_support::keys;
namespace ts = testing_support;

constexpr LocalDateTime noon{2026, 12, 22, 12, 0, 0, 0};
// F4 goes down at 1.0 s, in console tick 18.
constexpr double f4At = 1.0;
constexpr std::int64_t f4Tick = 18;

// A question with no key pressed: three waits of five seconds, 91 ticks each.
constexpr std::int64_t questionTicks = 3 * 91;

double secondsAtTick(std::int64_t tick) {
  return static_cast<double>(console::tickStart(tick)) / 1e6;
}

ShownRow option(int n, const std::string& state, char mark = 'f') {
  const std::string text = at(45, std::to_string(n) + " > " + state);
  return {8 + n, text, paint(text, mark)};
}

ShownRow capital(const std::string& name, int column) {
  return {8, at(column, name), paint(at(column, name), 'f')};
}

const ShownRow prompt = ts::quizPrompt();

ShownRow quizDateRow(const std::string& clock) {
  const std::string date = at(3, "December 22, 2026  Tuesday");
  const std::string gap(64 - date.size(), ' ');
  return {4, date + gap + clock, paint(date, 'e') + gap + paint(clock, 'e')};
}

// The first question at noon, before its answer is shown.
ScreenRows noonQuestion() {
  return {ts::blankRow(1),         ts::blankRow(2),
          ts::titleRow(),          quizDateRow("12:00 PM"),
          ts::blankRow(5),         ts::blankRow(6),
          ts::blankRow(7),         capital("Helena", 35),
          option(1, "Nevada"),     option(2, "Montana"),
          option(3, "California"), ts::blankRow(12),
          ts::blankRow(21),        prompt,
          ts::blankRow(23)};
}

// The home screen is back: its credit line and its menu.
const ScreenRows homeScreen = {ts::creditRow(), ts::menuRow(22)};

// The session of the tables below: F4 pressed on the home screen.
void pressF4(testing_support::VirtualTerminal& terminal) {
  terminal.wait(f4At).press(keys::f(4));
}

// A wait that runs the script to that many seconds after F4 went down.
std::function<void(testing_support::VirtualTerminal&)> runTo(double secondsAfterF4) {
  return [secondsAfterF4](testing_support::VirtualTerminal& terminal) {
    terminal.wait(secondsAfterF4);
  };
}

TEST(CapitalQuiz, AQuestionShowsTheCapitalAboveThreeNumberedStates) {
  ProgramRun run(noon);
  run.terminal.wait(f4At).press(keys::f(4)).wait(4.5);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(run.shown(), noonQuestion()));
  EXPECT_TRUE(ts::backgroundsAllBlack(run.shown()));
}

TEST(CapitalQuiz, AnyKeyButFourShowsTheAnswerBlinkingAtOnce) {
  for (const KeyPress& key : {keys::ch('1'), keys::ch('2'), keys::ch('9'), keys::ch('x'), keys::esc,
                              KeyPress::extendedKey(console::scan::up)}) {
    ProgramRun run(noon);
    run.terminal.wait(f4At).press(keys::f(4)).wait(1).press(key).wait(0.01);
    ASSERT_FALSE(run.run());
    ScreenRows expected = noonQuestion();
    expected[9] = option(2, "Montana", 'A');  // blinking light green
    EXPECT_TRUE(screenShows(run.shown(), expected)) << "key code " << int{key.code};
  }
}

TEST(CapitalQuiz, WithoutKeysTheAnswerBlinksAfterFiveSecondsForTenMore) {
  // The first wait runs out at tick 18 + 91; the answer then blinks through two more waits. The
  // next question wipes rows 8-11 first: draws 28/26/5/2 are followed by 3, 14, 12 and 1.
  testing_support::expectMoments(
      noon, pressF4,
      {{"after the first wait",
        runTo(secondsAtTick(f4Tick + 91) - f4At + 0.01),
        {option(2, "Montana", 'A')}},
       {"just before the third wait ends",
        runTo(secondsAtTick(f4Tick + questionTicks) - f4At - 0.01),
        {capital("Helena", 35), option(2, "Montana", 'A')}},
       {"just after it, the next question",
        runTo(secondsAtTick(f4Tick + questionTicks) - f4At + 0.01),
        {capital("Phoenix", 34), option(1, "Arizona"), option(2, "Indiana"), option(3, "Idaho")}}});
}

TEST(CapitalQuiz, FourDuringAQuestionRestartsTheProgramAtOnce) {
  ProgramRun run(noon);
  run.terminal.wait(f4At).press(keys::f(4)).wait(1).press(keys::ch('4')).wait(0.01);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(run.shown(), homeScreen));
}

TEST(CapitalQuiz, AFourPressedWhileTheAnswerBlinksEndsTheQuizOneQuestionLater) {
  // x answers the first question; the 4 ends the first blinking wait early and stays unread, so
  // it is read as the answer of the second question, after that question's whole wait (a key
  // already queued does not end a wait).
  const auto xThenFour = [](double then) {
    return [then](testing_support::VirtualTerminal& terminal) {
      terminal.wait(1).press(keys::ch('x')).wait(1).press(keys::ch('4')).wait(then);
    };
  };
  testing_support::expectMoments(noon, pressF4,
                                 {{"during the second question's wait",
                                   xThenFour(9.9),
                                   {capital("Phoenix", 34), option(1, "Arizona")}},
                                  {"after it", xThenFour(10.5), homeScreen}});
}

TEST(CapitalQuiz, OnlyTheTextFourEndsTheQuiz) {
  ProgramRun run(noon);
  run.terminal.wait(f4At).press(keys::f(4));
  for (const KeyPress& key : {keys::esc, keys::ch('q'), keys::ch('3'), keys::f(1)}) {
    run.terminal.wait(0.5).press(key);
  }
  run.terminal.wait(0.5);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(run.shown(), {prompt}));
}

TEST(CapitalQuiz, FiftyQuestionsThenTheHomeScreen) {
  // Seeded at 10:00:21 the quiz draws fifty questions without a repeated record.
  const double end = secondsAtTick(f4Tick + 50 * questionTicks) - f4At;
  testing_support::expectMoments(
      {2026, 12, 22, 10, 0, 21, 0}, pressF4,
      {{"just before the fiftieth question ends", runTo(end - 0.05), {prompt}},
       {"just after it", runTo(end + 0.05), homeScreen}});
}

TEST(CapitalQuiz, ARepeatedRecordStartsTheQuizOverAndCountsFromOne) {
  // Seeded at 10:00:33: the first question shows Annapolis; the second draws record 25 twice, is
  // never shown, and the quiz starts over. Fifty clean questions follow, so the program restarts
  // after 51 questions, not 50. The quiz drawn anew after the start-over: the next draws are 21,
  // 33, 47 and option 1.
  testing_support::expectMoments(
      {2026, 12, 22, 10, 0, 33, 0}, pressF4,
      {{"the first question",
        runTo(1),
        {capital("Annapolis", 34), option(1, "Missouri"), option(2, "Maryland"),
         option(3, "Massachusetts")}},
       {"the quiz drawn anew",
        runTo(secondsAtTick(f4Tick + questionTicks) - f4At + 0.01),
        {ts::titleRow(), quizDateRow("10:00 AM"), capital("Boston", 35), option(1, "Massachusetts"),
         option(2, "North Carolina"), option(3, "Washington"), prompt}},
       {"after fifty questions",
        runTo(secondsAtTick(f4Tick + 50 * questionTicks) - f4At + 0.05),
        {prompt}},
       {"after fifty-one", runTo(secondsAtTick(f4Tick + 51 * questionTicks) - f4At + 0.05),
        homeScreen}});
}

TEST(CapitalQuiz, F4InsideTheQuizStartsNothingButEndsTheWait) {
  ProgramRun run(noon);
  run.terminal.wait(f4At).press(keys::f(4)).wait(1).press(keys::f(4)).wait(0.01);
  ASSERT_FALSE(run.run());
  ScreenRows expected = noonQuestion();
  expected[9] = option(2, "Montana", 'A');
  EXPECT_TRUE(screenShows(run.shown(), expected));
}

}  // namespace
