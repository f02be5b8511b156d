// The real binary's command line: --help and --version answer on standard output and exit 0
// without a terminal, anything else is one line on standard error and exit status 2.
//
// The commands run with standard input on /dev/null, output into pipes and TERM naming no known
// terminal, where the program itself (run without arguments) could not start: an answer there
// shows that the terminal was never looked at. Under a pseudo-terminal the answer is plain text
// on the main screen, and the terminal's modes are left as they were found.
#include <gtest/gtest.h>
#include <termios.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"

namespace {

using testing_support::CommandOptions;
using testing_support::CommandResult;
using testing_support::linesOf;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::runCommand;

constexpr const char* unknownTerminal = "orvelind-test-no-such-terminal";

CommandResult runProgram(std::vector<std::string> arguments) {
  CommandOptions options;
  options.argv = {testing_support::programPath()};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.environment = {{"TERM", unknownTerminal}, {"LANG", "C.UTF-8"}};
  return runCommand(options);
}

std::string describe(const CommandResult& result) {
  return "status " + (result.status ? std::to_string(*result.status) : std::string("none")) +
         "\nstdout:\n" + result.output + "\nstderr:\n" + result.errors;
}

TEST(CommandLineE2e, WithoutArgumentsTheProgramNeedsATerminal) {
  // The baseline the other cases rely on: this environment really has no usable terminal.
  const CommandResult result = runProgram({});
  EXPECT_EQ(result.status, 1) << describe(result);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(linesOf(result.errors).size(), 1u) << result.errors;
}

TEST(CommandLineE2e, HelpAnswersOnStandardOutput) {
  const CommandResult result = runProgram({"--help"});
  ASSERT_EQ(result.status, 0) << describe(result);
  EXPECT_EQ(result.errors, "");
  const std::vector<std::string> lines = linesOf(result.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Usage: orvelind [--help | --version]");
  EXPECT_EQ(result.output.back(), '\n');
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 80u) << "a help line wider than a terminal: " << line;
  }
  // Every key the user needs first is named.
  for (const char* key : {"F2", "F4", "F9", "Esc", "Ctrl+C", "orvelind(6)"}) {
    EXPECT_NE(result.output.find(key), std::string::npos) << key << " missing from the help";
  }
}

TEST(CommandLineE2e, VersionIsOneLineWithTheProgramsNameAndNumber) {
  const CommandResult result = runProgram({"--version"});
  ASSERT_EQ(result.status, 0) << describe(result);
  EXPECT_EQ(result.errors, "");
  EXPECT_TRUE(std::regex_match(
      result.output,
      std::regex(R"(orvelind \(Orvelind Capitols/States\) [0-9]+\.[0-9]+\.[0-9]+\n)")))
      << result.output;
}

TEST(CommandLineE2e, AnAnswerThatCannotBeWrittenFails) {
  for (const char* option : {"--help", "--version"}) {
    CommandOptions options;
    options.argv = {testing_support::programPath(), option};
    options.outputFile = "/dev/full";
    const CommandResult result = runCommand(options);
    EXPECT_EQ(result.status, 1) << option << "\n" << describe(result);
    EXPECT_EQ(linesOf(result.errors).size(), 1u) << result.errors;
  }
}

struct BadArguments {
  std::vector<std::string> arguments;
  std::string named;  // the argument the error line must quote
};

void PrintTo(const BadArguments& bad, std::ostream* out) {
  for (const std::string& argument : bad.arguments) *out << "'" << argument << "' ";
}

class BadArgumentsE2e : public testing::TestWithParam<BadArguments> {};

TEST_P(BadArgumentsE2e, AreOneLineOnStandardErrorAndStatusTwo) {
  const CommandResult result = runProgram(GetParam().arguments);
  EXPECT_EQ(result.status, 2) << describe(result);
  EXPECT_EQ(result.output, "");
  const std::vector<std::string> lines = linesOf(result.errors);
  ASSERT_EQ(lines.size(), 1u) << result.errors;
  EXPECT_EQ(result.errors.back(), '\n');
  EXPECT_EQ(lines[0].rfind("orvelind: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("'" + GetParam().named + "'"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("--help"), std::string::npos) << "the line points to the help";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadArgumentsE2e,
    testing::Values(BadArguments{{"-h"}, "-h"}, BadArguments{{"--hel"}, "--hel"},
                    BadArguments{{"--help=all"}, "--help=all"}, BadArguments{{"list"}, "list"},
                    BadArguments{{""}, ""}, BadArguments{{"--"}, "--"},
                    // A good option does not excuse a bad one beside it, before or after.
                    BadArguments{{"--help", "quiz"}, "quiz"},
                    BadArguments{{"-v", "--version"}, "-v"},
                    // Control bytes in an argument never reach the terminal as they are.
                    BadArguments{{"\x1b[2J\x07x"}, "?[2J?x"}));

TEST(CommandLineE2e, UnderATerminalTheAnswerIsPlainTextAndTheTerminalIsLeftAlone) {
  PtyOptions options = testing_support::programOptions();
  options.argv.push_back("--version");
  PtySession session(options);
  ASSERT_EQ(session.waitForExit(), 0) << session.screenDump();
  EXPECT_EQ(session.rowText(1).rfind("orvelind (Orvelind Capitols/States) ", 0), 0u)
      << session.screenDump();
  EXPECT_FALSE(session.alternateScreen());
  EXPECT_TRUE(session.cursorVisible());
  const termios now = session.lineModes();
  const termios& before = session.initialLineModes();
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
}

}  // namespace
