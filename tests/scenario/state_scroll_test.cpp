// The list of states and capitals that F2 opens, as a user at the keyboard meets it, on simulated
// time: the records one per wait in the window of rows 7-21, the stop keys, the continue phase and
// the way back to the home screen.

#include <gtest/gtest.h>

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
using testing_support::joined;
using testing_support::Moment;
using testing_support::paint;
using testing_support::ProgramRun;
using testing_support::recordRow;
using testing_support::ScreenRows;
using testing_support::screenShows;
using testing_support::ShownRow;
namespace keys = testing_support::keys;
namespace ts = testing_support;

// 22 December 2026 is a Tuesday. F2 goes down at 1.0 s, in console tick 18.
constexpr LocalDateTime morning{2026, 12, 22, 10, 59, 57, 0};
constexpr double f2At = 1.0;
constexpr std::int64_t f2Tick = 18;

// The monotonic second at which the n-th one-second wait of the list runs out: 18 ticks each,
// counted from the first tick after the first wait began.
double waitEnds(int n) {
  return static_cast<double>(console::tickStart(f2Tick + 18 * n)) / 1e6;
}

const ShownRow headings = ts::listHeadings();
const ShownRow stopPrompt = ts::stopPrompt();
const ShownRow continuePrompt = ts::continuePrompt();

const std::vector<std::pair<std::string, std::string>> firstRecords = {
    {"Alabama", "Montgomery"},
    {"Alaska", "Juneau"},
    {"Arizona", "Phoenix"},
    {"Arkansas", "Little Rock"},
    {"California", "Sacramento"}};

// The session of every table below: F2 pressed on the home screen.
void pressF2(testing_support::VirtualTerminal& terminal) {
  terminal.wait(f2At).press(keys::f(2));
}

// The header as the list draws it: the title and the date, no clock.
ScreenRows header() {
  return {ts::blankRow(1), ts::blankRow(2),
          ts::titleRow(),  ts::dateRow("December 22, 2026  Tuesday"),
          ts::blankRow(5), headings};
}

// Rows 7 on: the first n records, then blank rows up to 21.
ScreenRows firstRecordsShown(int n) {
  ScreenRows rows;
  for (int i = 0; i < n; ++i) {
    rows.push_back(recordRow(7 + i, firstRecords[i].first, firstRecords[i].second));
  }
  for (int row = 7 + n; row <= 21; ++row) rows.push_back(ts::blankRow(row));
  return rows;
}

TEST(StateScroll, ListsEveryRecordOnePerWaitAndEndsWithTheLastFourteen) {
  const std::vector<std::pair<std::string, std::string>> lastFourteen = {
      {"Oregon", "Salem"},
      {"Pennsylvania", "Harrisburg"},
      {"Rhode Island", "Providence"},
      {"South Carolina", "Columbia"},
      {"South Dakota", "Pierre"},
      {"Tennessee", "Nashville"},
      {"Texas", "Austin"},
      {"Utah", "Salt Lake City"},
      {"Vermont", "Montpelier"},
      {"Virginia", "Richmond"},
      {"Washington", "Olympia"},
      {"West Virginia", "Charleston"},
      {"Wisconsin", "Madison"},
      {"Wyoming", "Cheyenne"}};
  ScreenRows ended = header();
  for (std::size_t i = 0; i < lastFourteen.size(); ++i) {
    ended.push_back(
        recordRow(7 + static_cast<int>(i), lastFourteen[i].first, lastFourteen[i].second));
  }
  ended = joined(ended, {ts::blankRow(21), continuePrompt, ts::blankRow(23), ts::blankRow(24),
                         ts::blankRow(25)});
  // Just before the fiftieth wait runs out the stop prompt still shows; just after, the list has
  // ended: fifty waits of exactly 18 ticks each, nothing added between them.
  testing_support::expectMoments(
      morning, pressF2,
      {{"just before the fiftieth wait ends",
        [](auto& terminal) { terminal.wait(waitEnds(50) - f2At - 0.01); },
        {recordRow(20, "Wyoming", "Cheyenne"), stopPrompt}},
       {"just after it", [](auto& terminal) { terminal.wait(waitEnds(50) - f2At + 0.01); }, ended,
        [](const ProgramRun& run) {
          EXPECT_TRUE(ts::backgroundsAllBlack(run.shown()));
          EXPECT_EQ(run.console.screen().viewport(), (console::Viewport{1, 25}));
        }}});
}

TEST(StateScroll, FirstRecordsFillTheWindowFromRowSeven) {
  ProgramRun run(morning);
  run.terminal.wait(f2At).press(keys::f(2)).wait(waitEnds(2) - f2At + 0.01);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(
      run.shown(), joined(joined(header(), firstRecordsShown(3)), {stopPrompt, ts::blankRow(23)})));
  // While the list runs, line ends scroll rows 7-21 only.
  EXPECT_EQ(run.console.screen().viewport(), (console::Viewport{7, 21}));
}

TEST(StateScroll, EitherCaseOfEOrSStopsTheListAfterTheRecordJustShown) {
  for (const char key : {'s', 'S', 'e', 'E'}) {
    ProgramRun run(morning);
    // During the wait after the third record.
    run.terminal.wait(f2At).press(keys::f(2)).wait(2.5).press(keys::ch(key)).wait(5);
    ASSERT_FALSE(run.run());
    EXPECT_TRUE(
        screenShows(run.shown(), joined(joined(header(), firstRecordsShown(3)), {continuePrompt})))
        << "stopped by " << key;
  }
}

TEST(StateScroll, OtherKeysEndTheWaitButNeverStopTheList) {
  // Each of them ends the wait after the first record at once, so the second record follows
  // straight away, not a second later.
  const std::vector<KeyPress> others = {keys::ch('x'),
                                        keys::ch('c'),
                                        keys::esc,
                                        keys::f(1),
                                        KeyPress::extendedKey(console::scan::up),
                                        KeyPress::extendedKey(45) /* Alt+X */};
  for (const KeyPress& key : others) {
    ProgramRun run(morning);
    run.terminal.wait(f2At).press(keys::f(2)).wait(0.1).press(key).wait(0.1);
    ASSERT_FALSE(run.run());
    EXPECT_TRUE(screenShows(run.shown(), firstRecordsShown(2))) << "key code " << int{key.code};
    EXPECT_TRUE(screenShows(run.shown(), {stopPrompt}));
  }
}

TEST(StateScroll, AKeyHeldDownRunsTheListFast) {
  // Twenty repeats, 50 ms apart: twenty-one records in a second, the window scrolled.
  ProgramRun run(morning);
  run.terminal.wait(f2At).press(keys::f(2));
  for (int i = 0; i < 20; ++i) run.terminal.wait(0.05).press(keys::ch('x'));
  run.terminal.wait(0.5);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(screenShows(
      run.shown(), {recordRow(7, "Delaware", "Dover"), recordRow(20, "Massachusetts", "Boston"),
                    ts::blankRow(21), stopPrompt}));
}

TEST(StateScroll, KeysAreReadOnePerRecordOldestFirst) {
  // "x" and "s" arrive together in the wait after the third record: the x ends that wait and is
  // read, the s waits in the queue for the read after the fourth record. A key already queued
  // when a wait begins does not end it, so the fourth record is shown a whole wait.
  testing_support::expectMoments(
      morning, pressF2,
      {{"half a second after the keys",
        [](auto& terminal) { terminal.wait(2.5).type("xs").wait(0.5); },
        joined(firstRecordsShown(4), {stopPrompt})},
       {"a second later", [](auto& terminal) { terminal.wait(2.5).type("xs").wait(1.5); },
        joined(firstRecordsShown(4), {continuePrompt})}});
}

TEST(StateScroll, ContinuePhaseIgnoresEverythingButC) {
  ProgramRun run(morning);
  run.terminal.wait(f2At).press(keys::f(2)).wait(2.5).press(keys::ch('s'));
  for (const KeyPress& key : {keys::ch('e'), keys::ch('S'), keys::esc, keys::ch('x'),
                              KeyPress::extendedKey(console::scan::down), keys::f(1)}) {
    run.terminal.wait(1).press(key);
  }
  run.terminal.wait(1);
  ASSERT_FALSE(run.run());
  EXPECT_TRUE(
      screenShows(run.shown(), joined(joined(header(), firstRecordsShown(3)), {continuePrompt})));
}

TEST(StateScroll, CInEitherCaseBringsTheHomeScreenBack) {
  for (const char key : {'c', 'C'}) {
    ProgramRun run(morning);
    run.terminal.wait(f2At).press(keys::f(2)).wait(2.5).press(keys::ch('s'));
    run.terminal.wait(2).press(keys::ch(key)).wait(0.5);
    ASSERT_FALSE(run.run());
    // Restarted at 11:00:02.5: the home screen, its clock, its menu.
    EXPECT_TRUE(screenShows(
        run.shown(),
        {ts::titleRow(), ts::homeDateRow("December 22, 2026  Tuesday", "11:00:02 AM"),
         ts::blankRow(6), ts::creditRow(), ts::blankRow(8), ts::blankRow(21), ts::menuRow(22)}))
        << "key " << key;
    EXPECT_EQ(run.console.screen().viewport(), (console::Viewport{1, 25}));
  }
}

TEST(StateScroll, ACTypedDuringTheListRestartsAtTheFirstKeyOfTheContinuePhase) {
  // "s" then "c" at once: s stops the list, c stays unread. The continue phase's wait ends only
  // at a new key, and the read then takes the c, whatever that new key is.
  testing_support::expectMoments(
      morning, pressF2,
      {{"no key after them",
        [](auto& terminal) { terminal.wait(2.5).type("sc").wait(3); },
        {continuePrompt}},
       {"a z after them",
        [](auto& terminal) {
          terminal.wait(2.5).type("sc").wait(3).press(keys::ch('z')).wait(0.5);
        },
        {ts::creditRow(), ts::menuRow(22)}}});
}

TEST(StateScroll, F2InsideTheListStartsNothingButEndsTheWait) {
  ProgramRun run(morning);
  run.terminal.wait(f2At)
      .press(keys::f(2))
      .wait(0.1)
      .press(keys::f(2))
      .press(keys::shift)
      .wait(0.1);
  ASSERT_FALSE(run.run());
  // The second F2 ended the first wait: two records, and the list is not drawn anew.
  EXPECT_TRUE(screenShows(run.shown(), joined(firstRecordsShown(2), {stopPrompt})));
  EXPECT_FALSE(run.console.keyboard().hasUnreadKeys());
}

TEST(StateScroll, F9DuringTheListLeavesTheWholeScreenEmpty) {
  ProgramRun run(morning);
  run.terminal.wait(f2At).press(keys::f(2)).wait(20).press(keys::f(9)).wait(1);
  const auto outcome = run.run();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, 0);
  ScreenRows empty;
  for (int row = 1; row <= console::screenRows; ++row) empty.push_back(ts::blankRow(row));
  EXPECT_TRUE(screenShows(run.shown(), empty));
  EXPECT_EQ(run.console.screen().viewport(), (console::Viewport{1, 25}));
}

}  // namespace
