// A terminal the program cannot use is refused in one line that fits an 80-column screen and says
// what is wrong and what to do, with exit status 1, before anything of the terminal is set: the
// screen, the cursor and the line modes stay as the user had them.
//
// Each case runs under a pseudo-terminal, the program's own controlling terminal, so what the
// program writes on standard error lands on the emulated screen as the user would read it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/terminal_state.h"

namespace {

using terminal_state::expectEndedWithTerminalAsFound;
using testing_support::PtyOptions;
using testing_support::PtySession;

const std::string program = testing_support::programPath();

struct Refusal {
  std::string name;
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> environment;
  std::string says;  // what the line must name
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

// The program started as the refusal says ended with status 1, the terminal untouched, and wrote
// one line that names what is wrong.
void expectRefusedInOneLine(const Refusal& refusal) {
  PtyOptions options = testing_support::programOptions();
  options.argv = refusal.argv;
  options.extraEnvironment = refusal.environment;
  PtySession session(options);
  expectEndedWithTerminalAsFound(session, 1);

  std::vector<std::string> written;
  for (int row = 1; row <= session.rows(); ++row) {
    const std::string text = session.rowText(row);
    if (text.find_first_not_of(' ') != std::string::npos) written.push_back(text);
  }
  ASSERT_EQ(written.size(), 1u) << session.screenDump();
  const std::string line = written.front().substr(0, written.front().find_last_not_of(' ') + 1);
  EXPECT_EQ(line.rfind("orvelind", 0), 0u) << line;
  EXPECT_LE(line.size(), 79u) << line;
  EXPECT_NE(line.find(refusal.says), std::string::npos) << line;
}

class TerminalRefusalE2e : public testing::TestWithParam<Refusal> {};

TEST_P(TerminalRefusalE2e, IsOneLineWithinEightyColumnsAndTheTerminalIsUntouched) {
  expectRefusedInOneLine(GetParam());
}

// Standard output on a second terminal (another window's device): refused as well, and the
// second terminal gets no byte and keeps its modes.
TEST(TwoTerminalsE2e, OutputOnAnotherTerminalIsRefusedAndNeitherIsTouched) {
  const int other = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(other, 0);
  ASSERT_EQ(grantpt(other), 0);
  ASSERT_EQ(unlockpt(other), 0);
  const std::string otherName = ptsname(other);
  termios before{};
  ASSERT_EQ(tcgetattr(other, &before), 0);

  expectRefusedInOneLine({"OutputOnAnotherTerminal",
                          {"/bin/sh", "-c", program + " > " + otherName},
                          {},
                          "standard input and output are different terminals"});

  char byte = 0;
  EXPECT_EQ(read(other, &byte, 1), -1) << "the other terminal got output";
  termios after{};
  ASSERT_EQ(tcgetattr(other, &after), 0);
  EXPECT_EQ(terminal_state::modeDifferences(before, after), "");
  close(other);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalRefusalE2e,
    testing::Values(
        Refusal{"InputFromAPipe", {"/bin/sh", "-c", "echo | " + program}, {}, "standard input"},
        Refusal{
            "OutputIntoAFile", {"/bin/sh", "-c", program + " > /dev/null"}, {}, "standard output"},
        Refusal{"DumbTerminal", {program}, {{"TERM", "dumb"}}, "TERM=dumb is no full-screen"},
        // As long a name as a typing slip makes of a common one.
        Refusal{"UnknownTerminal",
                {program},
                {{"TERM", "xterm-256colourx"}},
                "TERM=xterm-256colourx is not in the terminal database"},
        Refusal{"TermNotSet", {"/usr/bin/env", "-u", "TERM", program}, {}, "TERM is not set"},
        // Quoted, a TERM holding an escape sequence cannot clear the screen it is shown on.
        Refusal{"TermWithControlBytes", {program}, {{"TERM", "\x1b[2J\x1b[H"}}, "TERM=?[2J?[H"}),
    [](const testing::TestParamInfo<Refusal>& param) { return param.param.name; });

}  // namespace
