// The pause key (Ctrl+S) as a user meets it in a screen, on simulated time: the program holds
// until a key other than Shift or Ins, and that key is used up; Ins goes through the pause into
// the keyboard queue, to be read in its turn like any other key.

#include <gtest/gtest.h>

#include <vector>

#include "console/text_console.h"
#include "tests/support/console_screen_text.h"
#include "tests/support/expected_rows.h"
#include "tests/support/program_run.h"

namespace {

using console::KeyPress;
using testing_support::ProgramRun;
using testing_support::ScreenRows;
using testing_support::screenShows;
namespace keys = testing_support::keys;
namespace ts = testing_support;

// In the list's continue phase every wait ends at a new key-down and the read takes the oldest
// unread key. Ctrl+S ends the wait and the program holds at the step after it, before the read;
// the key that resumes it is used up, and the read then takes the first Ins held from the pause.
// So one Ins costs the read right after the pause, and a second one the read at the c's
// key-down, which leaves the c for the key after it.
TEST(PauseKey, InsPressedDuringAPauseIsReadInItsTurn) {
  const KeyPress ins = KeyPress::extendedKey(console::scan::insert);
  const ScreenRows homeScreen = {ts::creditRow(), ts::menuRow(22)};
  const struct {
    const char* name;
    std::vector<KeyPress> keys;
    ScreenRows shown;
  } cases[] = {
      {"Ctrl+S, Ins, x, c: the c restarts",
       {keys::pauseKey, ins, keys::ch('x'), keys::ch('c')},
       homeScreen},
      {"Ctrl+S, Ins, Ins, x, c: the c is still unread",
       {keys::pauseKey, ins, ins, keys::ch('x'), keys::ch('c')},
       {ts::continuePrompt()}},
      {"then any key: the c restarts",
       {keys::pauseKey, ins, ins, keys::ch('x'), keys::ch('c'), keys::ch('z')},
       homeScreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list stopped by s after its third record, at 11:00:01.5.
    ProgramRun run({2026, 12, 22, 10, 59, 57, 0});
    run.terminal.wait(1).press(keys::f(2)).wait(2.5).press(keys::ch('s'));
    for (const KeyPress& key : c.keys) run.terminal.wait(1).press(key);
    run.terminal.wait(0.5);
    ASSERT_FALSE(run.run());
    EXPECT_TRUE(screenShows(run.shown(), c.shown));
  }
}

}  // namespace
