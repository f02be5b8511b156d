// Every way out of the real program gives the terminal back exactly, with the exit status each
// way promises; the size of the terminal device wins over LINES and COLUMNS, which count only
// where the device reports none; a small terminal
// gets a notice in whole words; a clock outside 1753-2078 gives the fatal report; and a stream
// of random bytes typed at the program leaves it working.
//
// A fatal error needs a clock the program cannot show: the tests preload a small library that
// sets the calendar clock the program reads (ORVELIND_TEST_CLOCK_START), in the time zone UTC.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/expected_rows.h"
#include "tests/support/key_names.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"
#include "tests/support/terminal_state.h"

namespace {

using namespace std::chrono_literals;
using terminal_state::expectEndedWithTerminalAsFound;
using terminal_state::expectHomeScreenInFullScreenMode;
using terminal_state::homeScreenShown;
using terminal_state::rowContaining;
using testing_support::programOptions;
using testing_support::PtyOptions;
using testing_support::PtySession;

namespace xtermKeys = testing_support::xtermKeys;

// The program on a calendar clock that starts at the given UTC time.
PtyOptions optionsWithClockAt(std::int64_t secondsSince1970) {
  PtyOptions options = programOptions();
  options.timeZone = "UTC";
  options.extraEnvironment = {{"LD_PRELOAD", ORVELIND_CLOCK_SHIFT},
                              {"ORVELIND_TEST_CLOCK_START", std::to_string(secondsSince1970)}};
  return options;
}

std::int64_t utcSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  return static_cast<std::int64_t>(timegm(&parts));
}

// The fatal report's prompt, answered with a key; the report stays in the scrollback.
void expectFatalReportThenStatus255(PtySession& session) {
  ASSERT_TRUE(session.waitUntil([&] {
    const auto row = rowContaining(session, "Illegal function call");
    // The prompt is written over what the row held (the credit line's tail may stay after it).
    return row && *row + 2 <= session.rows() &&
           session.text(*row + 2, 1, 33) == "Press any key to return to system";
  })) << session.screenDump();
  EXPECT_TRUE(session.running()) << "the report waits for a key";
  session.sendKeys("k");
  expectEndedWithTerminalAsFound(session, 255);
  EXPECT_TRUE(rowContaining(session, "orvelind: Illegal function call").has_value())
      << "the report is repeated on the main screen\n"
      << session.screenDump();
}

// Ways out: a key, or a signal sent to the program.
struct WayOut {
  std::string name;
  std::function<void(PtySession&)> leave;
  int status;
};

void PrintTo(const WayOut& way, std::ostream* out) {
  *out << way.name;
}

WayOut byKeys(std::string name, std::string keys) {
  return {std::move(name), [keys](PtySession& session) { session.sendKeys(keys); }, 0};
}

WayOut bySignal(std::string name, int signo) {
  return {std::move(name), [signo](PtySession& session) { kill(session.programPid(), signo); },
          128 + signo};
}

std::vector<WayOut> waysOut() {
  std::vector<WayOut> ways = {
      byKeys("Esc", xtermKeys::esc),
      byKeys("F9", xtermKeys::f9),
      {"Break",
       [](PtySession& session) {
         session.sendKeys("\x03");
         ASSERT_TRUE(session.waitUntil([&] {
           return rowContaining(session, "*Break*").has_value();
         })) << session.screenDump();
         session.sendKeys("k");
       },
       0},
  };
  // Every signal whose default action ends a process, but SIGKILL.
  const std::pair<const char*, int> signals[] = {
      {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},       {"SIGINT", SIGINT},
      {"SIGQUIT", SIGQUIT}, {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},
      {"SIGALRM", SIGALRM}, {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
      {"SIGXCPU", SIGXCPU}, {"SIGXFSZ", SIGXFSZ},     {"SIGPIPE", SIGPIPE},
      {"SIGPWR", SIGPWR},   {"SIGSTKFLT", SIGSTKFLT}, {"SIGIO", SIGIO},
      {"SIGTRAP", SIGTRAP}, {"SIGSYS", SIGSYS},       {"SIGSEGV", SIGSEGV},
      {"SIGBUS", SIGBUS},   {"SIGFPE", SIGFPE},       {"SIGILL", SIGILL},
      {"SIGABRT", SIGABRT},
  };
  for (const auto& [name, signo] : signals) ways.push_back(bySignal(name, signo));
  ways.push_back(bySignal("SIGRTMIN", SIGRTMIN));
  ways.push_back(bySignal("SIGRTMIN_PLUS_7", SIGRTMIN + 7));
  ways.push_back(bySignal("SIGRTMAX", SIGRTMAX));
  return ways;
}

class WayOutE2e : public testing::TestWithParam<WayOut> {};

TEST_P(WayOutE2e, RestoresTheTerminalExactlyAndEndsWithItsStatus) {
  PtySession session(programOptions());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  ASSERT_NO_FATAL_FAILURE(GetParam().leave(session));
  expectEndedWithTerminalAsFound(session, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(HomeScreen, WayOutE2e, testing::ValuesIn(waysOut()),
                         [](const testing::TestParamInfo<WayOut>& param) {
                           return param.param.name;
                         });

TEST(FatalErrorE2e, AClockCrossingInto2079GivesTheReportAndStatus255) {
  PtySession session(optionsWithClockAt(utcSeconds(2078, 12, 31, 23, 59, 58)));
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  EXPECT_TRUE(testing_support::screenShows(
      session, {testing_support::homeDateRow("December 31, 2078  Saturday",
                                             testing_support::shownClockField(session))}));
  expectFatalReportThenStatus255(session);
}

TEST(FatalErrorE2e, AClockOutside1753To2078AtStartGivesTheReportAndStatus255) {
  for (const std::int64_t start :
       {utcSeconds(2079, 1, 1, 0, 0, 5), utcSeconds(1752, 12, 31, 12, 0, 0),
        utcSeconds(2200, 6, 1, 12, 0, 0)}) {
    SCOPED_TRACE(start);
    PtySession session(optionsWithClockAt(start));
    expectFatalReportThenStatus255(session);
  }
}

// The bytes a process has handed to write() so far (its own /proc entry), nothing once it has gone.
std::optional<long long> bytesWritten(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value) {
    if (name == "wchar:") return value;
  }
  return std::nullopt;
}

// A reader that stops taking the program's output (a stopped terminal emulator, a suspended
// remote session) while the program writes: its writes wait. A SIGTERM then, as a shutdown or a
// supervisor sends it, must still end the program at once with its status and the terminal's
// modes put back; the screen's own bytes get only what the stalled reader takes.
TEST(StalledReaderE2e, SigtermEndsTheProgramWhileItsOutputWaits) {
  PtySession session(programOptions());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  session.stopReading();
  // Each SIGWINCH draws the whole grid again, thousands of bytes; once one of them moves no more
  // than the byte its handler records within the moment given, the terminal's buffers are full
  // and the program's write waits.
  bool stalled = false;
  for (int redraw = 0; redraw < 400 && !stalled; ++redraw) {
    const std::optional<long long> before = bytesWritten(session.programPid());
    ASSERT_TRUE(before.has_value());
    kill(session.programPid(), SIGWINCH);
    stalled = !session.waitUntil(
        [&] { return bytesWritten(session.programPid()).value_or(0) > *before + 64; }, 500ms);
  }
  ASSERT_TRUE(stalled) << "the output never filled the terminal";
  ASSERT_TRUE(session.running());

  kill(session.programPid(), SIGTERM);
  EXPECT_EQ(session.waitForExit(3s), 128 + SIGTERM) << "still waiting for the reader";
  EXPECT_EQ(terminal_state::modeDifferences(session.initialLineModes(), session.lineModes()), "");
  session.resumeReading();
  session.waitForExit();
}

// A day before 30 December 1899 shows its own date and time of day, the clock runs forward from
// it, and the first drink comes about six seconds after the start, as on any other day.
TEST(DateE2e, TheDayBeforeTheBaseDateShowsItsTimeRunsForwardAndTheDrinkComes) {
  PtySession session(optionsWithClockAt(utcSeconds(1899, 12, 29, 10, 0, 0)));
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  const std::string firstClock = testing_support::shownClockField(session);
  EXPECT_TRUE(testing_support::screenShows(
      session, {testing_support::homeDateRow("December 29, 1899  Friday", firstClock)}));
  const std::optional<int> first = testing_support::clockSecondOfHalfDay(firstClock);
  ASSERT_TRUE(first.has_value()) << firstClock;
  // 10:00:00 and the moments of the start-up after it, never 2 PM or a time before 10.
  EXPECT_GE(*first, 10 * 3600) << firstClock;
  EXPECT_LE(*first, 10 * 3600 + 5) << firstClock;

  std::optional<int> later;
  ASSERT_TRUE(session.waitUntil([&] {
    later = testing_support::clockSecondOfHalfDay(testing_support::shownClockField(session));
    return later && *later > *first;
  })) << session.screenDump();
  EXPECT_LE(*later - *first, 3) << "the clock steps forward a second at a time";

  ASSERT_TRUE(
      session.waitUntil([&] { return rowContaining(session, " (Drink)").has_value(); }, 15s))
      << session.screenDump();
  EXPECT_TRUE(rowContaining(session, "December 29, 1899  Friday").has_value())
      << session.screenDump();
  session.sendKeys(testing_support::xtermKeys::esc);
  expectEndedWithTerminalAsFound(session, 0);
}

TEST(TerminalSizeE2e, TheDeviceSizeWinsOverLinesAndColumns) {
  for (const auto& [lines, columns] : {std::pair{"50", "200"}, std::pair{"10", "40"}}) {
    SCOPED_TRACE(std::string("LINES=") + lines + " COLUMNS=" + columns);
    PtyOptions options = programOptions();
    options.extraEnvironment = {{"LINES", lines}, {"COLUMNS", columns}};
    PtySession session(options);
    ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
    session.sendKeys(xtermKeys::esc);
    expectEndedWithTerminalAsFound(session, 0);
  }
}

// A terminal that reports no size (0x0): LINES and COLUMNS say it, and without them the grid is
// taken to fit, as the description's 80x24 is no measure of the window. A resize then tells.
TEST(TerminalSizeE2e, ATerminalReportingNoSizeShowsTheHomeScreen) {
  struct Case {
    int rows, columns;
    std::vector<std::pair<std::string, std::string>> environment;
  };
  for (const Case& c : {Case{25, 80, {}}, Case{30, 100, {{"LINES", "30"}, {"COLUMNS", "100"}}}}) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    PtyOptions options = programOptions();
    options.rows = c.rows;
    options.columns = c.columns;
    options.reportsNoSize = true;
    options.extraEnvironment = c.environment;
    PtySession session(options);
    ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
    session.resize(30, 100);
    ASSERT_TRUE(session.waitUntil([&] { return homeScreenShown(session); }))
        << session.screenDump();
    session.sendKeys(xtermKeys::esc);
    expectEndedWithTerminalAsFound(session, 0);
  }
}

TEST(TerminalSizeE2e, ASmallTerminalShowsANoticeInWholeWordsUntilTheGridFits) {
  PtyOptions options = programOptions();
  options.rows = 10;
  options.columns = 30;
  PtySession session(options);
  ASSERT_TRUE(session.waitUntil([&] { return session.rowText(1).starts_with("Please"); }))
      << session.screenDump();
  EXPECT_TRUE(testing_support::screenShows(
      session, testing_support::joined({testing_support::textOnly(1, "Please enlarge to 80x25.")},
                                       testing_support::blankRows(2, 10))));

  session.resize(30, 100);  // larger: the grid, centred
  ASSERT_TRUE(session.waitUntil([&] { return homeScreenShown(session); })) << session.screenDump();
  session.resize(25, 79);
  ASSERT_TRUE(session.waitUntil([&] {
    return session.rowText(1).starts_with(
        "Please enlarge the terminal to at least 80x25 (it is now 79x25).");
  })) << session.screenDump();
  session.resize(25, 80);
  ASSERT_TRUE(session.waitUntil([&] { return homeScreenShown(session); })) << session.screenDump();
  session.sendKeys(xtermKeys::esc);
  expectEndedWithTerminalAsFound(session, 0);
}

// A description whose clear is a full reset (hurd: ESC c), which shows the cursor: the cursor
// stays hidden in a larger terminal, with the notice, and back at 80x25.
TEST(TerminalTrustE2e, AClearThatResetsTheTerminalLeavesTheCursorHidden) {
  PtyOptions options = programOptions();
  options.rows = 30;
  options.columns = 100;
  options.extraEnvironment = {{"TERM", "hurd"}};
  PtySession session(options);
  ASSERT_TRUE(session.waitUntil([&] { return homeScreenShown(session); })) << session.screenDump();
  EXPECT_FALSE(session.cursorVisible());
  session.resize(20, 60);
  ASSERT_TRUE(session.waitUntil([&] { return session.rowText(1).starts_with("Please"); }))
      << session.screenDump();
  EXPECT_FALSE(session.cursorVisible());
  session.resize(25, 80);
  ASSERT_TRUE(session.waitUntil([&] { return homeScreenShown(session); })) << session.screenDump();
  EXPECT_FALSE(session.cursorVisible());
  session.sendKeys(xtermKeys::esc);
  expectEndedWithTerminalAsFound(session, 0);
}

// Random bytes, as a cat walking on the keyboard would type them, but none of the keys whose
// purpose is to end or break the program or to suspend it: no Ctrl+C (the break), no Ctrl+Z, and
// no lone Esc (an Esc not followed at once by another byte, or by a second Esc, quits from the
// home screen). Everything else, Esc sequences, F2 and F4 and their screens, the pause, UTF-8
// and stray bytes, must leave the program running and able to end cleanly.
std::string randomKeystrokes(std::uint32_t seed, std::size_t count) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  while (bytes.size() < count) {
    const auto c = static_cast<char>(byte(generator));
    if (c == 3 || c == 26) continue;
    if (c == 27 && !bytes.empty() && bytes.back() == 27) continue;
    bytes += c;
  }
  if (bytes.back() == 27) bytes.back() = 'x';
  return bytes;
}

TEST(RandomBytesE2e, ThousandsOfRandomBytesLeaveTheProgramWorking) {
  constexpr std::uint32_t seed = 20261222;
  PtySession session(programOptions());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  const std::string bytes = randomKeystrokes(seed, 6000);
  for (std::size_t at = 0; at < bytes.size(); at += 500) {
    session.sendKeys(std::string_view(bytes).substr(at, 500));
    // Let the program take each handful before the next, as typing would.
    session.waitUntil([] { return false; }, 20ms);
    ASSERT_TRUE(session.running()) << "seed " << seed << ", after byte " << at << "\n"
                                   << session.screenDump();
  }
  // Whichever screen the keys led to, its header stands, and F9 ends the program from there.
  ASSERT_TRUE(testing_support::waitForScreen(session, {testing_support::titleRow()}));
  session.sendKeys(xtermKeys::f9);
  expectEndedWithTerminalAsFound(session, 0);
}

}  // namespace
