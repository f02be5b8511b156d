// Clearing without a reset: ESC c alone is a reset, the commands that begin with it are not; an
// erase that resets is dropped, and a clear that resets gives way to home and erase to the end,
// or keeps the cursor hidden where there is no such erase.

#include "editions/terminal/screen_clear.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::tty::TerminalCapabilities;

TEST(ClearWithoutReset, EscCStandingAloneIsAFullReset) {
  const struct {
    const char* sequence;
    bool resets;
  } cases[] = {
      {"\x1b"
       "c",
       true},
      {"\x1b[H\x1b[2J\x1b"
       "c",
       true},
      {"\x1b"
       "c\x1b[3J",
       true},
      // A command of the terminal's own that begins with ESC c, then a reset later on.
      {"\x1b"
       "cA",
       false},
      {"\x1b"
       "cA\x1b"
       "c",
       true},
      {"\x1b[H\x1b[2J", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(console::tty::resetsTerminal(c.sequence), c.resets)
        << testing::PrintToString(c.sequence);
  }
}

TEST(ClearWithoutReset, ResetsGiveWayToClearsThatKeepTheTerminalsState) {
  const std::string reset =
      "\x1b"
      "c";
  const std::string hide = "\x1b[?25l";
  const struct {
    std::string clear, toEnd;
    std::string clearAfter, toEndAfter;
    bool clearResets;
    std::string cleared;
  } cases[] = {
      {"\x1b[H\x1b[J", "\x1b[J", "\x1b[H\x1b[J", "\x1b[J", false, "\x1b[H\x1b[J"},
      // Home and erase to the end instead of the reset.
      {reset, "\x1b[J", "", "\x1b[J", false, "\x1b[1;1H\x1b[J"},
      // No erase to the end: the reset stays, and the cursor is hidden again after it.
      {reset, "", reset + hide, "", true, reset + hide},
      // An erase to the end that resets is no erase to the end.
      {reset, reset, reset + hide, "", true, reset + hide},
  };
  for (const auto& c : cases) {
    TerminalCapabilities caps;
    caps.clearScreen = c.clear;
    caps.clearToEnd = c.toEnd;
    caps.clearToEndOfLine = reset;
    caps.eraseCharacters = "\x1b[%p1%dX";
    caps.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
    caps.hideCursor = hide;
    const std::string name =
        testing::PrintToString(c.clear) + " " + testing::PrintToString(c.toEnd);
    EXPECT_EQ(console::tty::removeTerminalResets(caps), c.clearResets) << name;
    EXPECT_EQ(caps.clearScreen, c.clearAfter) << name;
    EXPECT_EQ(caps.clearToEnd, c.toEndAfter) << name;
    EXPECT_EQ(caps.clearToEndOfLine, "") << name;
    EXPECT_EQ(caps.eraseCharacters, "\x1b[%p1%dX") << name;
    EXPECT_EQ(console::tty::clearedHome(caps), c.cleared) << name;
  }
}

}  // namespace
