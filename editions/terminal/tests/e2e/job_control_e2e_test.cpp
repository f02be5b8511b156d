// Job control as a user's own shell does it: an interactive bash on the pty (its own session,
// the terminal's controlling process) runs the program as a job, alone or under a wrapper that
// waits for it, in the foreground or with `&`. The shell reports each job that stops or ends
// ("Stopped", "Terminated") before its next prompt.
//
// What must hold: a Ctrl+Z stops the whole job, so the shell's prompt comes back even under a
// wrapper, and `fg` continues all of it; whenever the terminal is the user's (before the program
// has set it up, and while it is suspended) a signal that ends a job ends the program at once, as
// any stopped job is ended, and the program never touches a terminal that another job holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/terminal_state.h"

namespace {

using terminal_state::homeScreenShown;
using terminal_state::modeDifferences;
using terminal_state::rawModes;
using terminal_state::rowContaining;
using testing_support::PtyOptions;
using testing_support::PtySession;

const std::string program = testing_support::programPath();

// The process's state letter from /proc (R, S, T, Z...), or none once it has gone.
std::optional<char> processState(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return std::nullopt;
  char line[512] = {};
  const bool got = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  const char* close = got ? std::strrchr(line, ')') : nullptr;
  if (close == nullptr || close[1] != ' ') return std::nullopt;
  return close[2];
}

pid_t parentOf(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return -1;
  char line[512] = {};
  const bool got = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  const char* close = got ? std::strrchr(line, ')') : nullptr;
  int parent = -1;
  if (close == nullptr || std::sscanf(close + 2, "%*c %d", &parent) != 1) return -1;
  return parent;
}

bool descendsFrom(pid_t pid, pid_t ancestor) {
  for (int depth = 0; depth < 8 && pid > 1; ++depth) {
    pid = parentOf(pid);
    if (pid == ancestor) return true;
  }
  return false;
}

// The copies of the program that the shell of this test started (found by parentage, so other
// runs on the machine are never seen).
std::vector<pid_t> programsUnder(pid_t shell) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    std::error_code linkError;
    const auto executable = std::filesystem::read_symlink(entry.path() / "exe", linkError);
    if (linkError || executable != std::filesystem::path(program)) continue;
    if (descendsFrom(pid, shell)) found.push_back(pid);
  }
  return found;
}

bool stopped(pid_t pid) {
  const std::optional<char> state = processState(pid);
  return state && (*state == 'T' || *state == 't');
}

bool gone(pid_t pid) {
  const std::optional<char> state = processState(pid);
  return !state || *state == 'Z' || *state == 'X';
}

// An interactive shell on the pty, and the copies of the program it runs.
class JobControlE2e : public testing::Test {
 protected:
  static PtyOptions shellOptions() {
    PtyOptions options;
    options.argv = {"/bin/bash", "--norc", "--noprofile", "-i"};
    options.extraEnvironment = {{"PS1", "$ "}, {"HISTFILE", ""}};
    return options;
  }

  void SetUp() override {
    ASSERT_TRUE(shell_.waitUntil([&] { return promptShown(); })) << shell_.screenDump();
    atPrompt_ = shell_.lineModes();
  }

  void TearDown() override {
    // A copy that a failing test left behind is not left on the machine (and a pid that has
    // been given to another process since is not touched).
    for (const pid_t pid : started_) {
      if (!gone(pid) && descendsFrom(pid, shell_.pid())) kill(pid, SIGKILL);
    }
  }

  void type(const std::string& line) {
    promptsBefore_ = rowsStartingWith("$ ");
    shell_.sendKeys(line + "\r");
  }

  // The shell waits for a command: a new prompt, since the last line typed, is the last line
  // written.
  bool promptShown() const { return rowsStartingWith("$ ") > promptsBefore_ && lastLineIsPrompt(); }

  bool lastLineIsPrompt() const {
    for (int row = shell_.rows(); row >= 1; --row) {
      const std::string text = shell_.rowText(row);
      if (text.find_first_not_of(' ') == std::string::npos) continue;
      return text.rfind("$ ", 0) == 0 && text.find_first_not_of(' ', 2) == std::string::npos;
    }
    return false;
  }

  // The shell's report of a stop, with its prompt on the row after it. After a SIGSTOP the report
  // lands wherever the program's hidden cursor stood, above the program's own rows, so the prompt
  // need not be the last line written.
  bool promptAfterReport(const std::string& report) const {
    for (int row = shell_.rows() - 1; row >= 1; --row) {
      if (shell_.rowText(row).find(report) != std::string::npos)
        return shell_.rowText(row + 1).rfind("$ ", 0) == 0;
    }
    return false;
  }

  int rowsStartingWith(const std::string& text) const {
    int count = 0;
    for (int row = 1; row <= shell_.rows(); ++row) {
      if (shell_.rowText(row).rfind(text, 0) == 0) ++count;
    }
    return count;
  }

  // Pumps the shell's output in short slices until the condition holds, which may depend on more
  // than the screen (the state of a process), or until the deadline.
  bool waitFor(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = PtySession::defaultDeadline) {
    const auto end = PtySession::Clock::now() + deadline;
    while (!condition()) {
      if (PtySession::Clock::now() >= end) return false;
      shell_.waitUntil([] { return false; }, std::chrono::milliseconds(10));
    }
    return true;
  }

  // The program the shell has just started (the only copy under it).
  pid_t startedProgram() {
    std::vector<pid_t> found;
    waitFor([&] {
      found = programsUnder(shell_.pid());
      return found.size() == 1;
    });
    if (found.size() != 1) return -1;
    started_.push_back(found.front());
    return found.front();
  }

  // The home screen, in the program's own modes.
  bool programShown() const {
    return homeScreenShown(shell_) && shell_.alternateScreen() && !shell_.cursorVisible() &&
           rawModes(shell_.lineModes());
  }

  // The shell has the terminal back as it had it: main screen, cursor shown, its own modes.
  void expectTerminalAsAtThePrompt() const {
    EXPECT_FALSE(shell_.alternateScreen());
    EXPECT_TRUE(shell_.cursorVisible());
    EXPECT_EQ(modeDifferences(atPrompt_, shell_.lineModes()), "");
  }

  int rowsContaining(const std::string& text) const {
    int count = 0;
    for (int row = 1; row <= shell_.rows(); ++row) {
      if (shell_.rowText(row).find(text) != std::string::npos) ++count;
    }
    return count;
  }

  // The shell, after a command that forks, reports the job with that word and prompts again: on
  // its last line (a report may run on to a second row), or, after a SIGSTOP, on the row under the
  // report, which lands above the program's own rows, where its hidden cursor stood. An Enter
  // alone is not enough: a shell that missed the job's SIGCHLD (it holds SIGCHLD back while it
  // prints a report) learns of the end only when it next waits for a child, and waiting for this
  // one collects every child that has ended.
  void expectShellReports(const std::string& word) {
    type("/bin/true");
    EXPECT_TRUE(waitFor([&] {
      return (rowContaining(shell_, word) && promptShown()) || promptAfterReport(word);
    })) << shell_.screenDump();
  }

  PtySession shell_{shellOptions()};
  termios atPrompt_{};
  int promptsBefore_ = 0;
  std::vector<pid_t> started_;
};

TEST_F(JobControlE2e, CtrlZUnderAWrapperGivesThePromptBackAndFgContinuesBoth) {
  type("sh -c '" + program + "; echo after-the-program'");
  const pid_t pid = startedProgram();
  ASSERT_GT(pid, 0) << shell_.screenDump();
  ASSERT_TRUE(waitFor([&] { return programShown(); })) << shell_.screenDump();

  shell_.sendKeys("\x1a");
  ASSERT_TRUE(waitFor([&] { return rowContaining(shell_, "Stopped") && promptShown(); }))
      << "the wrapper must stop too, so the shell prompts again\n"
      << shell_.screenDump();
  EXPECT_TRUE(stopped(pid));
  expectTerminalAsAtThePrompt();

  type("fg");
  ASSERT_TRUE(waitFor([&] { return programShown(); })) << shell_.screenDump();
  shell_.sendKeys("\x1b");
  // The wrapper went on too: it runs its next command once the program has ended.
  ASSERT_TRUE(waitFor([&] { return rowContaining(shell_, "after-the-program") && promptShown(); }))
      << shell_.screenDump();
  EXPECT_TRUE(gone(pid));
  expectTerminalAsAtThePrompt();
}

// `kill %1` to a stopped copy. Its terminal is the user's when it was stopped in the background
// before it could set the terminal up, or suspended by Ctrl+Z: the signal ends it at once. Stopped
// by SIGSTOP from elsewhere it still holds the terminal in its own modes, but the shell has taken
// the terminal back: the continue that the shell sends with the signal wakes it, and it ends
// without touching a terminal that is now the shell's.
enum class Stopped { InTheBackground, ByCtrlZ, BySigstop };

struct StoppedCopy {
  const char* name;
  Stopped how;
};

void PrintTo(const StoppedCopy& copy, std::ostream* out) {
  *out << copy.name;
}

class StoppedCopyE2e : public JobControlE2e, public testing::WithParamInterface<StoppedCopy> {};

TEST_P(StoppedCopyE2e, KillEndsItAndTheShellReportsItTerminated) {
  const Stopped how = GetParam().how;
  type(how == Stopped::InTheBackground ? program + " &" : program);
  const pid_t pid = startedProgram();
  ASSERT_GT(pid, 0) << shell_.screenDump();
  if (how != Stopped::InTheBackground) {
    ASSERT_TRUE(waitFor([&] { return programShown(); })) << shell_.screenDump();
    if (how == Stopped::ByCtrlZ) {
      shell_.sendKeys("\x1a");
    } else {
      kill(pid, SIGSTOP);
    }
  }
  // The shell reports a stop in the foreground at once, on whichever screen shows (after SIGSTOP,
  // the program's).
  ASSERT_TRUE(waitFor([&] {
    return stopped(pid) &&
           (how == Stopped::InTheBackground ? promptShown() : promptAfterReport("Stopped"));
  })) << shell_.screenDump();
  if (how == Stopped::InTheBackground) {
    // The kernel's stop reaches the shell a moment later. A kill sent before the shell knows the
    // copy is stopped carries no continue, so the copy would sleep on with the signal pending:
    // the shell's own job list must say Stopped first.
    bool known = false;
    for (int tries = 0; tries < 20 && !known; ++tries) {
      type("jobs");
      ASSERT_TRUE(waitFor([&] { return promptShown(); })) << shell_.screenDump();
      known = rowContaining(shell_, "Stopped").has_value();
    }
    ASSERT_TRUE(known) << shell_.screenDump();
  }

  type("kill %1");
  EXPECT_TRUE(waitFor([&] { return gone(pid); }))
      << "still " << processState(pid).value_or('?') << "\n"
      << shell_.screenDump();
  expectShellReports("Terminated");
  if (how == Stopped::BySigstop) {
    // Left as the shell has it: its own modes, and the screen the program could not give back.
    EXPECT_EQ(modeDifferences(atPrompt_, shell_.lineModes()), "");
    EXPECT_TRUE(shell_.alternateScreen());
  } else {
    expectTerminalAsAtThePrompt();
  }
}

INSTANTIATE_TEST_SUITE_P(JobControl, StoppedCopyE2e,
                         testing::Values(StoppedCopy{"InTheBackground", Stopped::InTheBackground},
                                         StoppedCopy{"AfterCtrlZ", Stopped::ByCtrlZ},
                                         StoppedCopy{"AfterSIGSTOP", Stopped::BySigstop}),
                         [](const testing::TestParamInfo<StoppedCopy>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(JobControlE2e, ContinueAfterTermEndsABackgroundCopyWithoutTouchingTheTerminal) {
  type(program + " &");
  const pid_t pid = startedProgram();
  ASSERT_GT(pid, 0) << shell_.screenDump();
  ASSERT_TRUE(waitFor([&] { return stopped(pid) && promptShown(); })) << shell_.screenDump();
  const std::string screenBefore = shell_.screenDump();
  const termios modesBefore = shell_.lineModes();

  // Sent straight to the copy, not through the shell: nothing else continues it.
  kill(pid, SIGTERM);
  kill(pid, SIGCONT);
  EXPECT_TRUE(waitFor([&] { return gone(pid); }))
      << "still " << processState(pid).value_or('?') << "\n"
      << shell_.screenDump();
  EXPECT_EQ(shell_.screenDump(), screenBefore);
  EXPECT_EQ(modeDifferences(modesBefore, shell_.lineModes()), "");
  expectShellReports("Terminated");
  expectTerminalAsAtThePrompt();
}

// A background copy that nothing can stop until it has the terminal (SIGTTOU ignored) would
// otherwise set the terminal up under the shell's feet.
TEST_F(JobControlE2e, ABackgroundCopyThatCannotWaitForTheTerminalEndsAndLeavesItAlone) {
  type("(trap '' TTOU; exec " + program + ") &");
  // It may have ended already: its pid is the one the shell reports for the job.
  pid_t pid = -1;
  ASSERT_TRUE(waitFor([&] {
    const std::optional<int> row = rowContaining(shell_, "[1] ");
    return row && std::sscanf(shell_.rowText(*row).c_str(), "[1] %d", &pid) == 1;
  })) << shell_.screenDump();
  started_.push_back(pid);
  EXPECT_TRUE(waitFor([&] { return gone(pid); })) << shell_.screenDump();
  EXPECT_TRUE(rowContaining(shell_, "orvelind cannot set up its terminal: another job has it."))
      << shell_.screenDump();
  expectShellReports("Exit 1");
  expectTerminalAsAtThePrompt();
}

// Started in a session of its own (setsid), the program has no controlling terminal while the
// shell keeps reading the same one: it says so in one line and ends with status 1, leaving the
// terminal to the shell as it was. Without -w the shell prompts at once; the wrapper shows the
// status.
TEST_F(JobControlE2e, InASessionOfItsOwnItRefusesTheTerminalInOneLine) {
  int refused = 0;
  for (const std::string& command : {"setsid sh -c '" + program + "; echo status $?'",
                                     "setsid -w " + program + "; echo status $?"}) {
    SCOPED_TRACE(command);
    type(command);
    ++refused;
    ASSERT_TRUE(waitFor([&] { return rowsContaining("status 1") == refused; }))
        << shell_.screenDump();
    EXPECT_EQ(rowsContaining("is not this program's controlling terminal"), refused)
        << shell_.screenDump();
    EXPECT_EQ(rowsContaining("orvelind:"), refused) << "one line each\n" << shell_.screenDump();
    type("/bin/true");
    ASSERT_TRUE(waitFor([&] { return promptShown(); })) << shell_.screenDump();
    expectTerminalAsAtThePrompt();
  }
}

TEST_F(JobControlE2e, ContinuedInTheBackgroundItWaitsForTheTerminalAndFgBringsItBack) {
  type(program);
  const pid_t pid = startedProgram();
  ASSERT_GT(pid, 0) << shell_.screenDump();
  ASSERT_TRUE(waitFor([&] { return programShown(); })) << shell_.screenDump();
  shell_.sendKeys("\x1a");
  ASSERT_TRUE(waitFor([&] { return stopped(pid) && promptShown(); })) << shell_.screenDump();

  // Running in the background it cannot have the terminal: it stops again at once, untouched.
  type("bg");
  ASSERT_TRUE(waitFor([&] { return promptShown() && stopped(pid); })) << shell_.screenDump();
  // Reported a second time, below the first.
  type("");
  EXPECT_TRUE(waitFor([&] { return rowsContaining("Stopped") == 2 && promptShown(); }))
      << shell_.screenDump();
  expectTerminalAsAtThePrompt();

  type("fg");
  ASSERT_TRUE(waitFor([&] { return programShown(); })) << shell_.screenDump();
  shell_.sendKeys("\x1b");
  ASSERT_TRUE(waitFor([&] { return gone(pid) && promptShown(); })) << shell_.screenDump();
  expectTerminalAsAtThePrompt();
}

}  // namespace
