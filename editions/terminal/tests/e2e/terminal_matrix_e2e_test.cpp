// The real program on each common terminal type, with every key sent as that terminal sends it.
//
// For each TERM the program is run in the emulator and taken through its screens: the home
// screen, the list opened by F2 and by each modified F2 the terminal family really sends, stopped
// by "s" and left by "c", the quiz opened by F4 and left by "4", a question answered by a digit,
// and the end by F9; a second run ends by Esc. The plain keys are the terminfo entry's own
// strings (read with tput); the modified forms are written out per family, because terminfo
// does not say what a keyboard sends with Shift or Alt.
//
// Colours are checked as close as each terminal allows: the PC colours by their 256-colour index,
// by the terminal's 16, or by 8 plus bold for the bright ones; a terminal without colours shows
// bold for the bright ones and marks the quiz's answer by blinking, or by reverse video where it
// cannot blink.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/expected_rows.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"

namespace {

using namespace std::chrono_literals;
using testing_support::paint;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::ScreenRows;
using testing_support::waitForScreen;
namespace ts = testing_support;

enum class Colours { full, sixteen, eight, none };
enum class AnswerMark { blink, reverse };

// One way of pressing F2 on a terminal, and whether the program can read it as F2 there.
struct F2Form {
  const char* name;
  std::string bytes;
  bool opensList;  // false where the bytes are another key's (rxvt and the console send F12)
};

struct TerminalKind {
  const char* term;
  Colours colours;
  AnswerMark answerMark;
  std::vector<F2Form> modifiedF2;
};

void PrintTo(const TerminalKind& kind, std::ostream* out) {
  *out << kind.term;
}

// xterm's modified function keys: CSI 1 ; modifier P-S for F1-F4 (2 Shift, 3 Alt, 5 Ctrl).
const std::vector<F2Form> xtermForms = {
    {"Shift+F2", "\x1b[1;2Q", true}, {"Ctrl+F2", "\x1b[1;5Q", true}, {"Alt+F2", "\x1b[1;3Q", true}};
// rxvt: Shift+F1 and Shift+F2 send F11 and F12; Ctrl ends the key with ^; Alt puts an Esc first.
const std::vector<F2Form> rxvtForms = {{"Shift+F2", "\x1b[24~", false},
                                       {"Ctrl+F2", "\x1b[12^", true},
                                       {"Alt+F2", "\x1b\x1b[12~", true}};

const std::vector<TerminalKind>& terminalKinds() {
  static const std::vector<TerminalKind> kinds = {
      {"xterm", Colours::eight, AnswerMark::blink, xtermForms},
      {"xterm-256color", Colours::full, AnswerMark::blink, xtermForms},
      // tmux sends its clients' modified keys in xterm's form.
      {"tmux-256color", Colours::full, AnswerMark::blink, xtermForms},
      // screen passes on what the terminal around it sends for keys it does not know.
      {"screen", Colours::eight, AnswerMark::blink, xtermForms},
      {"screen-256color", Colours::full, AnswerMark::blink, xtermForms},
      {"rxvt", Colours::eight, AnswerMark::blink, rxvtForms},
      // 88 colours: the terminal's 16 are the nearest.
      {"rxvt-unicode", Colours::sixteen, AnswerMark::blink, rxvtForms},
      // The console's keymap gives Shift+F2 the F12 string; Ctrl and Alt switch consoles.
      {"linux", Colours::eight, AnswerMark::blink, {{"Shift+F2", "\x1b[24~", false}}},
      // A VT220 keyboard sends nothing else for Shift with PF2, which terminfo calls F2.
      {"vt220", Colours::none, AnswerMark::blink, {{"Shift+F2", "\x1bOQ", true}}},
      // Neither colours nor blinking: the answer is shown in reverse video.
      {"xterm-mono", Colours::none, AnswerMark::reverse, {{"Shift+F2", "\x1b[1;2Q", true}}},
  };
  return kinds;
}

std::string nameOf(const testing::TestParamInfo<TerminalKind>& param) {
  std::string name = param.param.term;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

// The key as the terminal's description gives it.
std::string terminfoKey(const std::string& term, const std::string& capability) {
  testing_support::CommandOptions options;
  options.argv = {"tput", "-T", term, capability};
  const testing_support::CommandResult result = testing_support::runCommand(options);
  return result.status == 0 ? result.output : std::string();
}

class TerminalMatrixE2e : public testing::TestWithParam<TerminalKind> {
 protected:
  PtyOptions options() const {
    PtyOptions options = testing_support::programOptions();
    options.extraEnvironment = {{"TERM", GetParam().term}};
    return options;
  }
  // The shared rows with their colours marked as this terminal can show them: a terminal
  // without colours shows none ('?').
  ScreenRows asShownHere(const ScreenRows& rows) const {
    if (GetParam().colours != Colours::none) return rows;
    return testing_support::withMarks(rows, [](char) { return '?'; });
  }
  ScreenRows homeScreen() const { return asShownHere(ts::homeScreenRows()); }
  ScreenRows listScreen() const {
    return asShownHere({ts::titleRow(), ts::listHeadings(),
                        ts::recordRow(7, "Alabama", "Montgomery"), ts::stopPrompt()});
  }
  ScreenRows stoppedList() const {
    return asShownHere(
        {ts::listHeadings(), ts::recordRow(7, "Alabama", "Montgomery"), ts::continuePrompt()});
  }
  ScreenRows quizPrompt() const { return asShownHere({ts::quizPrompt()}); }

  void expectHomeScreen(PtySession& session) const {
    ASSERT_TRUE(waitForScreen(session, homeScreen()));
    // The date in yellow from column 3 and the clock in white from column 58; bold stands in
    // for bright colours on 8 colours and none.
    const auto date = session.cell(4, 3);
    const auto clock = session.cell(4, 58);
    EXPECT_NE(date.character, U' ');
    EXPECT_NE(clock.character, U' ');
    if (GetParam().colours != Colours::full && GetParam().colours != Colours::sixteen) {
      EXPECT_TRUE(session.cell(3, 26).bold) << "bright white is bold here";
      EXPECT_TRUE(date.bold) << "yellow is bold here";
    }
  }

  // Opens the list with the bytes, stops it with "s" and goes back home with "c".
  void openStopAndLeaveTheList(PtySession& session, const std::string& keys) const {
    session.sendKeys(keys);
    ASSERT_TRUE(waitForScreen(session, listScreen()));
    session.sendKeys("s");
    ASSERT_TRUE(waitForScreen(session, stoppedList()));
    session.sendKeys("c");
    ASSERT_NO_FATAL_FAILURE(expectHomeScreen(session));
  }

  // The row of rows 9-11 whose whole option is marked as the answer, or 0.
  int answerRow(const PtySession& session) const {
    for (int row = 9; row <= 11; ++row) {
      bool marked = true;
      for (int column = 45; column <= 49 && marked; ++column) {
        const auto cell = session.cell(row, column);
        // A blank shows only its background: it is sent with neither blink nor reverse.
        if (cell.character == U' ') continue;
        marked = GetParam().answerMark == AnswerMark::blink ? cell.blink : cell.reverse;
      }
      if (marked) return row;
    }
    return 0;
  }
};

TEST_P(TerminalMatrixE2e, EveryScreenAndEveryKey) {
  const TerminalKind& kind = GetParam();
  const std::string f2 = terminfoKey(kind.term, "kf2");
  const std::string f4 = terminfoKey(kind.term, "kf4");
  const std::string f9 = terminfoKey(kind.term, "kf9");
  ASSERT_FALSE(f2.empty() || f4.empty() || f9.empty()) << "no kf2, kf4 or kf9 for " << kind.term;

  PtySession session(options());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreen(session)) << session.screenDump();

  ASSERT_NO_FATAL_FAILURE(openStopAndLeaveTheList(session, f2)) << "F2";
  for (const F2Form& form : kind.modifiedF2) {
    if (form.opensList) {
      ASSERT_NO_FATAL_FAILURE(openStopAndLeaveTheList(session, form.bytes)) << form.name;
      continue;
    }
    // Another key's bytes: the home screen goes on, as its clock's next tick shows.
    const std::string clock = testing_support::shownClockField(session);
    session.sendKeys(form.bytes);
    ASSERT_TRUE(session.waitUntil(
        [&] { return testing_support::shownClockField(session) != clock; }, 2500ms))
        << form.name << "\n"
        << session.screenDump();
    EXPECT_TRUE(testing_support::screenShows(session, homeScreen())) << form.name;
  }

  // The quiz, left by 4 at its first question.
  session.sendKeys(f4);
  ASSERT_TRUE(waitForScreen(session, quizPrompt()));
  ASSERT_TRUE(session.waitUntil([&] { return testing_support::quizQuestionShown(session); }))
      << session.screenDump();
  session.sendKeys("4");
  ASSERT_NO_FATAL_FAILURE(expectHomeScreen(session)) << "4 leaves the quiz";

  // Again, and a digit shows the answer at once: one option marked, in light green.
  session.sendKeys(f4);
  ASSERT_TRUE(session.waitUntil([&] { return testing_support::quizQuestionShown(session); }))
      << session.screenDump();
  EXPECT_EQ(answerRow(session), 0) << "marked before the answer\n" << session.screenDump();
  session.sendKeys("2");
  int row = 0;
  ASSERT_TRUE(session.waitUntil([&] { return (row = answerRow(session)) != 0; }))
      << session.screenDump();
  if (kind.colours != Colours::none) {
    std::string option = session.rowText(row);
    option.erase(option.find_last_not_of(' ') + 1);
    EXPECT_TRUE(testing_support::screenShows(
        session, {{row, option, std::string(44, ' ') + paint(option.substr(44), 'A')}}));
  }

  session.sendKeys(f9);
  EXPECT_EQ(session.waitForExit(), 0) << session.screenDump();
  EXPECT_FALSE(session.alternateScreen());
  EXPECT_TRUE(session.cursorVisible());
}

TEST_P(TerminalMatrixE2e, EscEndsTheProgram) {
  PtySession session(options());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreen(session)) << session.screenDump();
  session.sendKeys("\x1b");
  EXPECT_EQ(session.waitForExit(), 0) << session.screenDump();
  EXPECT_FALSE(session.alternateScreen());
  EXPECT_TRUE(session.cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalMatrixE2e, testing::ValuesIn(terminalKinds()), nameOf);

}  // namespace
