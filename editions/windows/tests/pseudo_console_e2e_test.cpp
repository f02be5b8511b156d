// The real orvelind.exe as a terminal that hosts console programs shows it: in a pseudo console
// under wine (orvelind_pseudo_console_host.exe), its VT output read here by libvterm at the size
// the terminal has. The grid centred from the first frame in a larger terminal, every screen of a
// 24- or 23-row terminal the 80x25 screen without its left-off rows, the notice in a small one,
// and a resize followed at once; the user's screen (marked by the host) shown again, whole, once
// the program has ended. Texts are compared; each wait has a deadline and ends as soon as
// the screen shows its state.
//
// Natively built; make windows-test runs it after the Windows build, with ORVELIND_WINDOWS_BUILD
// naming the build folder (orvelind.exe and tests/orvelind_pseudo_console_host.exe) and
// WINEPREFIX its wine prefix.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "tests/support/expected_rows.h"
#include "tests/support/screen_text.h"

namespace {

using namespace std::chrono_literals;
using namespace testing_support;

constexpr char f2[] = "\x1bOQ";
constexpr char f4[] = "\x1bOS";
constexpr char esc[] = "\x1b";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

// The program in a pseudo console of that size, the terminal's screen in libvterm.
class HostedProgram {
 public:
  HostedProgram(int columns, int rows) : columns_(columns), rows_(rows) {
    vterm_ = vterm_new(rows, columns);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
    const std::string build = environment("ORVELIND_WINDOWS_BUILD");
    const std::string host = build + "/tests/orvelind_pseudo_console_host.exe";
    const std::string program = "Z:" + build + "/orvelind.exe";
    const std::string wineRun = environment("ORVELIND_WINE_RUN");
    int toHost[2];
    int fromHost[2];
    if (pipe(toHost) != 0 || pipe(fromHost) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toHost[0], 0);
      dup2(fromHost[1], 1);
      close(toHost[1]);
      close(fromHost[0]);
      const std::string columnText = std::to_string(columns);
      const std::string rowText = std::to_string(rows);
      execl(wineRun.c_str(), wineRun.c_str(), host.c_str(), columnText.c_str(), rowText.c_str(),
            program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toHost[0]);
    close(fromHost[1]);
    commands_ = toHost[1];
    output_ = fromHost[0];
    fcntl(output_, F_SETFL, O_NONBLOCK);
  }
  ~HostedProgram() {
    if (!status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(commands_);
    close(output_);
    vterm_free(vterm_);
  }
  HostedProgram(const HostedProgram&) = delete;
  HostedProgram& operator=(const HostedProgram&) = delete;

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  void type(const std::string& bytes) {
    std::string line = "k ";
    for (const unsigned char byte : bytes) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      line += hex;
    }
    command(line);
  }
  // The terminal resized, as its user drags it.
  void resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vterm_, rows, columns);
    command("s " + std::to_string(columns) + " " + std::to_string(rows));
  }

  // Terminal row `row` (from 1), columns first to first + length - 1, in code page 437 bytes
  // ('?' for a glyph outside it), trailing blanks cut.
  std::string text(int row, int first = 1, int length = 1000) const {
    std::string text;
    for (int column = first; column < first + length && column <= columns_; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
      const char32_t glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
      const auto byte = console::unicodeToCp437(glyph);
      text += byte ? static_cast<char>(*byte) : '?';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::string screenDump() const {
    std::string dump;
    for (int row = 1; row <= rows_; ++row) dump += std::to_string(row) + "|" + text(row) + "\n";
    return dump;
  }

  // Reads the output until the condition holds or the limit passes; the condition is asked after
  // every piece of output.
  bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (condition()) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left <= 0ms || !pump(left)) return condition();
    }
  }
  std::optional<int> waitForExit(std::chrono::milliseconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pump(std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()))) {
    }
    while (!status_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      } else {
        poll(nullptr, 0, 10);
      }
    }
    return status_;
  }

 private:
  void command(const std::string& line) {
    const std::string bytes = line + "\n";
    if (write(commands_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      ADD_FAILURE() << "the host took no command";
    }
  }
  // One piece of output into the emulator; false at its end or when none came in time.
  bool pump(std::chrono::milliseconds wait) {
    if (ended_ || wait <= 0ms) return false;
    pollfd watched{output_, POLLIN, 0};
    if (poll(&watched, 1, static_cast<int>(wait.count())) <= 0) return false;
    char buffer[8192];
    const ssize_t count = read(output_, buffer, sizeof buffer);
    if (count <= 0) {
      ended_ = count == 0;
      return !ended_;
    }
    vterm_input_write(vterm_, buffer, static_cast<std::size_t>(count));
    return true;
  }

  int columns_;
  int rows_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  pid_t pid_ = -1;
  int commands_ = -1;
  int output_ = -1;
  bool ended_ = false;
  std::optional<int> status_;
};

// Where the grid's row 1 and column 1 stand on the terminal, counted from 1 (row 0 and -1 where
// rows 1 and 2 are left off), and the grid rows a terminal of that size shows.
struct Placement {
  int row, column, firstShown, lastShown;
};

// The grid's row `row` as the terminal shows it: blank where it is left off.
ShownRow gridRow(const HostedProgram& hosted, const Placement& at, int row) {
  if (row < at.firstShown || row > at.lastShown) return {row, "", ""};
  return {row, hosted.text(at.row + row - 1, at.column, 80), ""};
}

::testing::AssertionResult gridShows(const HostedProgram& hosted, const Placement& at,
                                     ScreenRows expected) {
  // Texts alone: the colours are the console's to choose.
  for (ShownRow& row : expected) row.marks.clear();
  return rowsMatch([&](int row) { return gridRow(hosted, at, row); }, 25, expected);
}

bool onHomeScreen(const HostedProgram& hosted, const Placement& at) {
  return static_cast<bool>(gridShows(hosted, at, homeScreenRows()));
}

constexpr Placement whole80x25{1, 1, 1, 25};

// The marks the host puts on the user's screen of a 120x30 terminal, there again once the program
// has ended.
::testing::AssertionResult usersScreenShownAgain(HostedProgram& hosted) {
  const bool shown = hosted.waitUntil([&] {
    return hosted.text(1) == "the user's own screen" && hosted.text(28, 101, 20) == "far corner";
  });
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the user's screen, after the end:\n"
                                       << hosted.screenDump();
}

TEST(PseudoConsoleE2e, LargerTerminalShowsTheGridCentredFromTheFirstFrame) {
  HostedProgram hosted(120, 30);
  const Placement centred{3, 21, 1, 25};
  bool titleAtTopLeft = false;
  ASSERT_TRUE(hosted.waitUntil([&] {
    titleAtTopLeft = titleAtTopLeft || gridRow(hosted, whole80x25, 3).text == titleRow().text;
    return onHomeScreen(hosted, centred);
  })) << hosted.screenDump();
  EXPECT_FALSE(titleAtTopLeft);
  // Nothing outside the grid.
  for (int row = 1; row <= 30; ++row) {
    EXPECT_EQ(hosted.text(row, 1, 20), "") << row;
    EXPECT_EQ(hosted.text(row, 101, 20), "") << row;
  }
  hosted.type(f2);
  EXPECT_TRUE(hosted.waitUntil([&] {
    return gridShows(hosted, centred,
                     {listHeadings(), recordRow(7, "Alabama", "Montgomery"), stopPrompt()});
  })) << hosted.screenDump();
  hosted.type("s");
  ASSERT_TRUE(hosted.waitUntil([&] { return gridShows(hosted, centred, {continuePrompt()}); }))
      << hosted.screenDump();
  hosted.type("c");
  ASSERT_TRUE(hosted.waitUntil([&] { return onHomeScreen(hosted, centred); }))
      << hosted.screenDump();
  hosted.type(esc);
  EXPECT_TRUE(usersScreenShownAgain(hosted));
  EXPECT_EQ(hosted.waitForExit(), std::optional<int>(0));
}

// The list stopped, the quiz and the home screen, each compared with the same screen at 80x25.
class ShortPseudoConsoleE2e : public testing::TestWithParam<Placement> {};

TEST_P(ShortPseudoConsoleE2e, EveryScreenReadsAsOn80x25WithoutItsLeftOffRows) {
  const Placement at = GetParam();
  const int height = at.lastShown - at.firstShown + 1;
  HostedProgram hosted(80, height);
  const auto sameAt80x25 = [&](const char* screen) {
    SCOPED_TRACE(screen);
    ScreenRows shortView;
    for (int row = 1; row <= 25; ++row) shortView.push_back(gridRow(hosted, at, row));
    // The rows left off are blank at 80x25 too.
    hosted.resize(80, 25);
    EXPECT_TRUE(hosted.waitUntil([&] { return gridShows(hosted, whole80x25, shortView); }))
        << hosted.screenDump();
    hosted.resize(80, height);
    EXPECT_TRUE(hosted.waitUntil([&] { return gridShows(hosted, at, shortView); }))
        << hosted.screenDump();
  };
  ASSERT_TRUE(hosted.waitUntil([&] { return onHomeScreen(hosted, at); })) << hosted.screenDump();
  sameAt80x25("the home screen");

  hosted.type(f2);
  ASSERT_TRUE(hosted.waitUntil([&] {
    return gridShows(hosted, at, {listHeadings(), recordRow(7, "Alabama", "Montgomery")});
  })) << hosted.screenDump();
  hosted.type("s");
  ASSERT_TRUE(hosted.waitUntil([&] { return gridShows(hosted, at, {continuePrompt()}); }))
      << hosted.screenDump();
  sameAt80x25("the list stopped");
  hosted.type("c");
  ASSERT_TRUE(hosted.waitUntil([&] { return onHomeScreen(hosted, at); })) << hosted.screenDump();

  hosted.type(f4);
  ASSERT_TRUE(hosted.waitUntil([&] { return gridShows(hosted, at, {quizPrompt()}); }))
      << hosted.screenDump();
  sameAt80x25("the quiz");
  hosted.type("4");
  ASSERT_TRUE(hosted.waitUntil([&] { return onHomeScreen(hosted, at); })) << hosted.screenDump();
  hosted.type(esc);
  EXPECT_EQ(hosted.waitForExit(), std::optional<int>(0));
}

// At 25 rows the whole grid; at 24 row 25 is left off, at 23 row 1 too.
INSTANTIATE_TEST_SUITE_P(Heights, ShortPseudoConsoleE2e,
                         testing::Values(Placement{1, 1, 1, 25}, Placement{1, 1, 1, 24},
                                         Placement{0, 1, 2, 24}),
                         [](const testing::TestParamInfo<Placement>& param) {
                           return "Rows" + std::to_string(param.param.lastShown -
                                                          param.param.firstShown + 1);
                         });

constexpr char smallNotice[] = "Please enlarge to 80x25 (now 60x20).";

TEST(PseudoConsoleE2e, SmallTerminalShowsTheNoticeAndKeysStillWork) {
  HostedProgram hosted(60, 20);
  ASSERT_TRUE(hosted.waitUntil([&] { return hosted.text(1) == smallNotice; }))
      << hosted.screenDump();
  for (int row = 2; row <= 20; ++row) EXPECT_EQ(hosted.text(row), "") << row;
  hosted.type(esc);
  EXPECT_EQ(hosted.waitForExit(), std::optional<int>(0));
}

TEST(PseudoConsoleE2e, AResizeIsFollowedAtOnceBothWays) {
  HostedProgram hosted(120, 30);
  const Placement centred{3, 21, 1, 25};
  ASSERT_TRUE(hosted.waitUntil([&] { return onHomeScreen(hosted, centred); }))
      << hosted.screenDump();
  hosted.resize(60, 20);
  EXPECT_TRUE(hosted.waitUntil([&] { return hosted.text(1) == smallNotice; }))
      << hosted.screenDump();
  hosted.resize(120, 30);
  EXPECT_TRUE(hosted.waitUntil([&] { return onHomeScreen(hosted, centred); }))
      << hosted.screenDump();
  hosted.type(esc);
  EXPECT_TRUE(usersScreenShownAgain(hosted));
  EXPECT_EQ(hosted.waitForExit(), std::optional<int>(0));
}

}  // namespace
