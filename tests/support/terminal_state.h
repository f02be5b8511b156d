#pragma once
// What the end-to-end tests of the terminal's trust check again and again: the home screen shown
// whole where the grid sits, the program holding the terminal as a full screen, and the terminal
// given back exactly as it was found.

#include <gtest/gtest.h>
#include <termios.h>

#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/expected_rows.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"

namespace terminal_state {

using testing_support::gridOrigin;
using testing_support::PtySession;

// The whole home screen at the grid's place (its date row holding a clock), and nothing outside
// the grid.
inline bool homeScreenShown(const PtySession& session) {
  if (session.rows() < 22 || session.columns() < 80) return false;
  if (!testing_support::clockSecondOfHalfDay(testing_support::shownClockField(session)) ||
      !testing_support::gridShows(session, testing_support::homeScreenRows())) {
    return false;
  }
  const testing_support::GridOrigin o = gridOrigin(session);
  for (int row = 1; row <= session.rows(); ++row) {
    for (int column = 1; column <= session.columns(); ++column) {
      const bool inGrid =
          row >= o.row && row < o.row + 25 && column >= o.column && column < o.column + 80;
      if (!inGrid && session.cell(row, column).character != U' ') return false;
    }
  }
  return true;
}

inline std::optional<int> rowContaining(const PtySession& session, const std::string& text) {
  for (int row = 1; row <= session.rows(); ++row) {
    if (session.rowText(row).find(text) != std::string::npos) return row;
  }
  return std::nullopt;
}

inline bool rawModes(const termios& modes) {
  return (modes.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) == 0 && (modes.c_iflag & IXON) == 0;
}

// What differs between two sets of line modes, as stty would name the groups; empty if none.
inline std::string modeDifferences(const termios& before, const termios& after) {
  const struct {
    const char* name;
    tcflag_t termios::*flags;
  } groups[] = {{"input flags", &termios::c_iflag},
                {"output flags", &termios::c_oflag},
                {"control flags", &termios::c_cflag},
                {"local flags", &termios::c_lflag}};
  std::ostringstream out;
  for (const auto& group : groups) {
    if (before.*group.flags != after.*group.flags) {
      out << group.name << " " << std::hex << before.*group.flags << " -> " << after.*group.flags
          << std::dec << "; ";
    }
  }
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (before.c_cc[i] != after.c_cc[i]) out << "control character " << i << "; ";
  }
  if (cfgetispeed(&before) != cfgetispeed(&after) || cfgetospeed(&before) != cfgetospeed(&after)) {
    out << "speed; ";
  }
  return out.str();
}

// Waits for the home screen and checks that the program holds the terminal as a full screen.
inline void expectHomeScreenInFullScreenMode(PtySession& session) {
  ASSERT_TRUE(session.waitUntil([&] { return homeScreenShown(session); }))
      << session.screenDump()
      << testing_support::gridShows(session, testing_support::homeScreenRows()).message();
  EXPECT_TRUE(session.alternateScreen());
  EXPECT_FALSE(session.cursorVisible());
  EXPECT_TRUE(rawModes(session.lineModes()));
}

// The program ended with that status and left the terminal exactly as it found it: the same line
// modes (stty -g would print the same), the main screen, the cursor shown, colours reset.
inline void expectEndedWithTerminalAsFound(PtySession& session, int status) {
  EXPECT_EQ(session.waitForExit(), status) << session.screenDump();
  EXPECT_EQ(modeDifferences(session.initialLineModes(), session.lineModes()), "");
  EXPECT_FALSE(session.alternateScreen());
  EXPECT_TRUE(session.cursorVisible());
  EXPECT_TRUE(session.penIsDefault());
}

}  // namespace terminal_state
