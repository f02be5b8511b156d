#pragma once
// A program run as a plain command, without a terminal: standard input is /dev/null, standard
// output and error are pipes (or output goes to a named file), and the environment holds only
// PATH, HOME and what the caller adds, so TERM is unset unless asked for.
//
// The run ends when the program does or at the deadline, when it is killed; nothing sleeps for a
// fixed time.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct CommandOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path, or a name looked up in PATH
  std::string workingDirectory;   // empty: the test's own
  std::vector<std::pair<std::string, std::string>> environment;  // added to PATH and HOME
  std::optional<std::string> outputFile;  // standard output goes there instead of the pipe
};

struct CommandResult {
  std::optional<int> status;  // exit code, 128 + signal, or nothing when killed at the deadline
  std::string output;         // standard output (empty when it went to a file)
  std::string errors;         // standard error
};

// Throws std::runtime_error when the pipes or the fork cannot be had; a program that cannot be
// executed ends with status 127.
CommandResult runCommand(const CommandOptions& options,
                         std::chrono::milliseconds deadline = std::chrono::seconds(30));

// The lines of a text, without their line ends; a last line without one counts too.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace testing_support
