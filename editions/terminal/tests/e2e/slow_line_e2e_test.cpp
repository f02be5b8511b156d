// The list over a 9600-baud line: the harness reads the program's output at 960 bytes a second,
// as a serial line carries it, and every record must be on the screen within 50 ms of the moment
// the program wrote it, to the fiftieth: a record needs some 30 bytes, and a frame that sends
// more shows late (404 bytes took 0.42 s) or, past a second's worth, falls further behind with
// every record. The first record comes in one frame with the list's whole screen (the headings,
// the prompt, the home screen's rows wiped): 155 bytes at the least (make bench works it out),
// 0.16 s on this line, so it has 1.3 times that, 0.21 s.
// The list runs at its own pace, one record a second, so this test takes a little under a
// minute; it runs once.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "content/state_table.h"
#include "tests/support/expected_rows.h"
#include "tests/support/key_names.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyOptions;
using testing_support::PtySession;

using testing_support::xtermKeys::f2;
constexpr int bytesPerSecondAt9600Baud = 960;
constexpr std::chrono::microseconds latestRecord = 50ms;
constexpr std::chrono::microseconds latestScreen = 210ms;  // the first record, with the screen

// The record's row of the listing window: rows 7-20 fill up, then each record comes in on row 20
// above an empty row 21 as the window scrolls.
int rowOfRecord(int record) {
  return std::min(6 + record, 20);
}

std::string inMilliseconds(std::chrono::microseconds delay) {
  return std::to_string(std::chrono::duration<double, std::milli>(delay).count()) + " ms";
}

bool recordShown(const PtySession& session, int row, const content::StateRecord& record) {
  return session.text(row, 15, static_cast<int>(record.state.size())) == record.state &&
         session.text(row, 38, static_cast<int>(record.capital.size())) == record.capital;
}

TEST(SlowLineE2e, EveryListRecordShowsWithinFiftyMillisecondsOfItsSecondAt9600Baud) {
  PtyOptions options = testing_support::programOptions();
  options.timeZone = "UTC0";
  options.lineBytesPerSecond = bytesPerSecondAt9600Baud;
  PtySession session(options);
  ASSERT_TRUE(session.waitUntil(
      [&] { return testing_support::screenShows(session, testing_support::homeScreenRows()); },
      10s))
      << session.screenDump();
  session.sendKeys(f2);

  content::StateTable table;
  table.rewindStates();
  std::string late;
  std::chrono::microseconds worst{0};
  for (int record = 1; record <= content::stateCount; ++record) {
    const content::StateRecord entry = table.readNextState();
    const int row = rowOfRecord(record);
    // A record a second; a record that has not come within three has fallen behind for good.
    ASSERT_TRUE(session.waitUntil([&] { return recordShown(session, row, entry); }, 3s))
        << "record " << record << " (" << entry.state << ") never showed on row " << row << "\n"
        << session.screenDump();
    const std::chrono::microseconds delay = session.lineDelay();
    worst = std::max(worst, delay);
    if (delay > (record == 1 ? latestScreen : latestRecord)) {
      late +=
          "\n  record " + std::to_string(record) + " " + entry.state + ": " + inMilliseconds(delay);
    }
  }
  EXPECT_TRUE(late.empty())
      << "records shown more than 50 ms (the first: 210 ms) after the program wrote them:" << late
      << "\nworst " << inMilliseconds(worst);
  EXPECT_TRUE(testing_support::waitForScreen(session, {testing_support::continuePrompt()}, 3s));
}

}  // namespace
