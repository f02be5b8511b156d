// What a listener is told as a user walks the screens, on simulated time: each screen names what
// it shows (a menu, a record, a question, its answer, a prompt) through the console, in the order
// it is drawn, whatever the rows look like. A prompt drawn with what follows it is said with the
// same frame, first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/announcement.h"
#include "tests/support/program_run.h"

namespace {

using clocks::LocalDateTime;
using console::Announcement;
using Kind = console::Announcement::Kind;
using testing_support::ProgramRun;
namespace keys = testing_support::keys;

constexpr LocalDateTime morning{2026, 12, 22, 10, 59, 57, 0};
constexpr LocalDateTime noon{2026, 12, 22, 12, 0, 0, 0};

const Announcement menu{Kind::prompt, "F2 > Scroll, F4 > Quiz, F9 > Quit"};
const Announcement listPrompt{Kind::prompt, "Stop Scrolling With Either ( E ) or ( S )"};
const Announcement continuePrompt{Kind::prompt, "Touch C key to continue"};
const Announcement quizPrompt{Kind::prompt, "Touch The Number For Correct State, Touch 4 To Exit"};

std::vector<Announcement> said(const ProgramRun& run) {
  std::vector<Announcement> texts;
  for (const auto& announced : run.terminal.announced()) texts.push_back(announced.announcement);
  return texts;
}

// Whether announcements i and j were told with the same frame.
bool sameFrame(const ProgramRun& run, std::size_t i, std::size_t j) {
  return run.terminal.announced().at(i).framesBefore == run.terminal.announced().at(j).framesBefore;
}

TEST(Announcements, TheListSaysItsPromptEachRecordWhereItStoppedAndTheWayOn) {
  // F2 at 1 s; records at about 1, 2 and 3 s; S at 3.5 s stops it at the third; C goes home.
  for (const char stopKey : {'s', 'E'}) {
    ProgramRun run(morning);
    run.terminal.wait(1).press(keys::f(2)).wait(2.5).press(keys::ch(stopKey)).wait(1);
    run.terminal.press(keys::ch('c')).wait(0.5);
    ASSERT_FALSE(run.run());
    const std::vector<Announcement> expected = {menu,
                                                listPrompt,
                                                {Kind::record, "Alabama, Montgomery"},
                                                {Kind::record, "Alaska, Juneau"},
                                                {Kind::record, "Arizona, Phoenix"},
                                                {Kind::stop, "Stopped at Arizona, Phoenix"},
                                                continuePrompt,
                                                menu};
    EXPECT_EQ(said(run), expected) << stopKey;
    EXPECT_TRUE(sameFrame(run, 1, 2)) << "the prompt and the first record";
    EXPECT_FALSE(sameFrame(run, 2, 3));
    EXPECT_TRUE(sameFrame(run, 5, 6)) << "where it stopped and the prompt";
  }
}

TEST(Announcements, AListRunToItsEndSaysAllFiftyAndNoStop) {
  ProgramRun run(morning);
  run.terminal.wait(1).press(keys::f(2)).wait(55);
  ASSERT_FALSE(run.run());
  const std::vector<Announcement> all = said(run);
  ASSERT_EQ(all.size(), 2U + 50U + 1U);
  EXPECT_EQ(all[2], (Announcement{Kind::record, "Alabama, Montgomery"}));
  EXPECT_EQ(all[51], (Announcement{Kind::record, "Wyoming, Cheyenne"}));
  EXPECT_EQ(all[52], continuePrompt);
  for (std::size_t i = 2; i < 52; ++i) EXPECT_EQ(all[i].kind, Kind::record) << i;
}

TEST(Announcements, TheQuizSaysItsPromptWithTheFirstQuestionThenEachAnswer) {
  // At noon the first question is Helena, its answer option 2; the next is Phoenix. 4 during the
  // second question goes home.
  ProgramRun run(noon);
  run.terminal.wait(1).press(keys::f(4)).wait(1).press(keys::ch('1')).wait(11);
  run.terminal.press(keys::ch('4')).wait(0.5);
  ASSERT_FALSE(run.run());
  const std::vector<Announcement> expected = {
      menu,
      quizPrompt,
      {Kind::question, "Helena: 1 Nevada, 2 Montana, 3 California"},
      {Kind::answer, "Answer: 2 Montana"},
      {Kind::question, "Phoenix: 1 Arizona, 2 Indiana, 3 Idaho"},
      menu};
  EXPECT_EQ(said(run), expected);
  EXPECT_TRUE(sameFrame(run, 1, 2)) << "the prompt and the first question";
  EXPECT_FALSE(sameFrame(run, 2, 3)) << "the answer comes with a frame of its own";
}

TEST(Announcements, TheHomeScreenSaysADrinkByNameAndNeverTheClock) {
  // The first drink is due six seconds after start-up; the clock turns every second meanwhile.
  ProgramRun run(morning);
  run.terminal.wait(8);
  ASSERT_FALSE(run.run());
  const std::vector<Announcement> all = said(run);
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(all[0], menu);
  EXPECT_EQ(all[1].kind, Kind::drink);
  EXPECT_TRUE(all[1].text.ends_with(" (Drink)")) << all[1].text;
  EXPECT_NE(all[1].text.front(), ' ') << all[1].text;
  EXPECT_GE(run.terminal.announced()[1].second, 6.0);
}

TEST(Announcements, TheBreakSaysItsMessageAndPrompt) {
  ProgramRun run(morning);
  run.terminal.wait(1).press(keys::breakKey).wait(1).press(keys::ch('x')).wait(0.5);
  const auto outcome = run.run();
  ASSERT_TRUE(outcome);
  const std::vector<Announcement> expected = {
      menu, {Kind::prompt, "*Break*"}, {Kind::prompt, "Press any key to return to system"}};
  EXPECT_EQ(said(run), expected);
  EXPECT_TRUE(sameFrame(run, 1, 2));
}

}  // namespace
