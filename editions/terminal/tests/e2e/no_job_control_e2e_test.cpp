// Where a stop could never be continued, and where nothing happened to continue from.
//
// The program leads its own session when a desktop entry's terminal, a tmux pane or script(1)
// runs it directly (the harness's pty does the same): the kernel discards a stop of that group,
// since no shell could send the SIGCONT. There a Ctrl+Z must change nothing at all: no bytes
// sent, no moment in the terminal's own line settings, in which a Ctrl+S typed with it would
// stop the output for good and a Ctrl+C end the program. A SIGCONT that followed no stop sends
// nothing either, with or without job control.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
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
using terminal_state::rowContaining;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::xtermKeys::f2;
using testing_support::xtermKeys::f9;

// How often the process has gone to sleep of its own accord: it has taken what woke it and waits
// again once this has grown.
std::optional<long long> voluntarySleeps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string name;
  while (status >> name) {
    if (name == "voluntary_ctxt_switches:") {
      long long value = 0;
      status >> value;
      return value;
    }
  }
  return std::nullopt;
}

// Pumps the output in short slices until the condition, which looks beyond the screen, holds.
bool waitFor(PtySession& session, const std::function<bool()>& condition,
             std::chrono::milliseconds deadline = PtySession::defaultDeadline) {
  const auto end = PtySession::Clock::now() + deadline;
  while (!condition()) {
    if (PtySession::Clock::now() >= end) return false;
    session.waitUntil([] { return false; }, 5ms);
  }
  return true;
}

// The break prompt, which writes nothing while it waits for its key: any byte after `poke` is
// the poke's doing. The program must have taken the poke and be waiting again, and nothing may
// have come out; then a key ends it as the prompt says.
void expectNothingSentAtTheBreakPrompt(PtySession& session, const std::function<void()>& poke) {
  session.sendKeys("\x03");
  ASSERT_TRUE(session.waitUntil([&] {
    return rowContaining(session, "Press any key to return to system").has_value();
  })) << session.screenDump();
  session.waitUntil([] { return false; }, 50ms);  // the prompt's last bytes come in
  const std::uint64_t before = session.bytesReceived();
  const int entries = session.alternateScreenEntries();

  const std::optional<long long> sleeps = voluntarySleeps(session.programPid());
  poke();
  ASSERT_TRUE(waitFor(session, [&] {
    return voluntarySleeps(session.programPid()).value_or(0) > *sleeps;
  })) << "the program never took it";
  session.waitUntil([] { return false; }, 100ms);  // what it wrote, if anything, comes in
  EXPECT_EQ(session.bytesReceived(), before) << session.screenDump();
  EXPECT_EQ(session.alternateScreenEntries(), entries);
  EXPECT_TRUE(terminal_state::rawModes(session.lineModes()));

  session.sendKeys("k");
  expectEndedWithTerminalAsFound(session, 0);
}

TEST(NoJobControlE2e, ALoneCtrlZSendsNothing) {
  PtySession session(testing_support::programOptions());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  expectNothingSentAtTheBreakPrompt(session, [&] { session.sendKeys("\x1a"); });
}

TEST(StraySigcontE2e, SendsNothingAsSessionLeader) {
  PtySession session(testing_support::programOptions());
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  expectNothingSentAtTheBreakPrompt(session, [&] { kill(session.programPid(), SIGCONT); });
}

TEST(StraySigcontE2e, SendsNothingAsAJobOfAShell) {
  PtyOptions options = testing_support::programOptions();
  options.jobControl = true;
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  expectNothingSentAtTheBreakPrompt(session, [&] { kill(session.programPid(), SIGCONT); });
}

// (Ctrl+Z, 1000 x, Ctrl+S, 1000 x) 200 times, pasted into the list: every x shows the next state
// at once, each Ctrl+S pauses and the x after it goes on. Afterwards the program still takes F9.
std::string stopAndPausePaste() {
  std::string paste;
  for (int round = 0; round < 200; ++round) {
    paste += '\x1a';
    paste += std::string(1000, 'x');
    paste += '\x13';
    paste += std::string(1000, 'x');
  }
  return paste;
}

// Led by the program itself, and by a shell that runs it as a plain command (`sh -c`, `bash -c`):
// the program's group is orphaned then, as no process outside it in the session could continue it.
class NoJobControlPasteE2e : public testing::TestWithParam<bool> {};

TEST_P(NoJobControlPasteE2e, APasteOfCtrlZAndCtrlSIntoTheListLeavesTheTerminalAlone) {
  PtyOptions options = testing_support::programOptions();
  if (GetParam()) {
    options.argv = {"/bin/sh", "-c", testing_support::programPath() + "; exit $?"};
  }
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(expectHomeScreenInFullScreenMode(session));
  session.sendKeys(f2);
  ASSERT_TRUE(session.waitUntil([&] {
    return testing_support::gridShows(session, {testing_support::listHeadings()});
  })) << session.screenDump();

  ASSERT_TRUE(session.paste(stopAndPausePaste(), 60s)) << session.screenDump();
  EXPECT_EQ(session.alternateScreenEntries(), 1) << "the screen was left and entered again";
  EXPECT_TRUE(terminal_state::rawModes(session.lineModes()));
  session.sendKeys(f9);
  expectEndedWithTerminalAsFound(session, 0);
}

INSTANTIATE_TEST_SUITE_P(LedBy, NoJobControlPasteE2e, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("AShellRunningIt")
                                              : std::string("TheProgram");
                         });

// The same in a tmux pane that runs the program directly (tmux new-session orvelind), the pane
// kept once the program has ended so its status and its screen can be read.
class TmuxPane {
 public:
  TmuxPane()
      : base_(std::filesystem::temp_directory_path() /
              ("orvelind-nojobs-" + std::to_string(getpid()))),
        socket_(base_.string() + ".tmux"),
        config_(base_.string() + ".conf"),
        buffer_(base_.string() + ".paste") {
    std::ofstream(config_) << "set -g remain-on-exit on\n";
    session_.emplace(options());
  }
  ~TmuxPane() {
    tmux({"kill-server"});
    session_.reset();
    std::error_code ignored;
    for (const std::string& path : {socket_, config_, buffer_}) {
      std::filesystem::remove(path, ignored);
    }
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  static bool installed() {
    testing_support::CommandOptions version;
    version.argv = {"tmux", "-V"};
    return testing_support::runCommand(version, 10s).status == 0;
  }

  PtySession& session() { return *session_; }

  // A tmux command on this server; its output.
  testing_support::CommandResult tmux(std::vector<std::string> arguments) {
    testing_support::CommandOptions command;
    command.argv = {"tmux", "-S", socket_};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    return testing_support::runCommand(command, 10s);
  }

  // The bytes pasted into the pane as tmux pastes a buffer.
  bool paste(const std::string& bytes) {
    std::ofstream(buffer_, std::ios::binary) << bytes;
    return tmux({"load-buffer", buffer_}).status == 0 && tmux({"paste-buffer", "-d"}).status == 0;
  }

  // A pane's format, as tmux expands it ("#{pane_dead_status}").
  std::string format(const std::string& text) {
    std::string out = tmux({"display-message", "-p", text}).output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

 private:
  PtyOptions options() const {
    PtyOptions options;
    options.argv = {"/usr/bin/tmux",
                    "-S",
                    socket_,
                    "-f",
                    config_,
                    "new-session",
                    testing_support::programPath()};
    options.rows = 26;  // the pane 80x25 above the status line
    options.timeZone = "UTC0";
    return options;
  }

  std::filesystem::path base_;
  std::string socket_;
  std::string config_;
  std::string buffer_;
  std::optional<PtySession> session_;
};

// The exit status of the pane's program once it has ended: as tmux reports it, or, while tmux
// has not collected it yet (after a paste it can be slow to), as its zombie's /proc entry holds it.
std::optional<int> exitStatusOf(TmuxPane& pane, pid_t program) {
  const std::string reported = pane.format("#{pane_dead}:#{pane_dead_status}");
  if (reported.size() > 2 && reported.rfind("1:", 0) == 0) return std::stoi(reported.substr(2));
  std::ifstream stat("/proc/" + std::to_string(program) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z') {
    return std::nullopt;
  }
  // The last field is the exit status in the form waitpid reports it.
  const int waitStatus = std::stoi(line.substr(line.find_last_of(' ') + 1));
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

TEST(NoJobControlTmuxE2e, APasteOfCtrlZAndCtrlSIntoTheListThenF9EndsItWithStatus0) {
  if (!TmuxPane::installed()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane;
  PtySession& session = pane.session();
  ASSERT_TRUE(session.waitUntil([&] {
    return rowContaining(session, "Orvelind Capitols/States").has_value();
  })) << session.screenDump();
  // The pane's process is the program itself, leading its session.
  const pid_t program = static_cast<pid_t>(std::stol(pane.format("#{pane_pid}")));
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(program) + "/exe"),
            std::filesystem::path(testing_support::programPath()));
  EXPECT_EQ(getsid(program), program);
  session.sendKeys(f2);
  ASSERT_TRUE(session.waitUntil([&] {
    return rowContaining(session, testing_support::listHeadings().text).has_value();
  })) << session.screenDump();

  ASSERT_TRUE(pane.paste(stopAndPausePaste()));
  session.sendKeys(f9);
  std::optional<int> status;
  ASSERT_TRUE(waitFor(
      session, [&] { return (status = exitStatusOf(pane, program)).has_value(); }, 60s))
      << session.screenDump();
  EXPECT_EQ(status, 0);
  // The pane as the program found it: the main screen, nothing left on it. (A dead pane never
  // shows its cursor, so that says nothing here.)
  EXPECT_EQ(pane.format("#{alternate_on}"), "0");
  const std::vector<std::string> shown =
      testing_support::linesOf(pane.tmux({"capture-pane", "-p"}).output);
  for (const std::string& line : shown) {
    if (line.find("Pane is dead") != std::string::npos) continue;
    EXPECT_EQ(line.find_first_not_of(' '), std::string::npos) << line;
  }
}

}  // namespace
