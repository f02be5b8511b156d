#pragma once
// One session seen at several moments, as a table: for each moment a fresh run plays the
// session's common start, then the moment's own steps, and stops where they end; the screen is
// then compared with what it should show. A moment may also check the run itself (its viewport,
// its keyboard).

#include <functional>
#include <string>
#include <vector>

#include "tests/support/console_screen_text.h"
#include "tests/support/program_run.h"

namespace testing_support {

struct Moment {
  std::string what;
  std::function<void(VirtualTerminal&)> steps;  // after the session's common start
  ScreenRows shows;
  std::function<void(const ProgramRun&)> alsoHolds = {};
};

inline void expectMoments(clocks::LocalDateTime start,
                          const std::function<void(VirtualTerminal&)>& session,
                          const std::vector<Moment>& moments) {
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.what);
    ProgramRun run(start);
    session(run.terminal);
    moment.steps(run.terminal);
    ASSERT_FALSE(run.run()) << "the program ended before the moment";
    EXPECT_TRUE(screenShows(run.shown(), moment.shows));
    if (moment.alsoHolds) moment.alsoHolds(run);
  }
}

}  // namespace testing_support
