// runCommand: fork and exec with two pipes, both drained by poll() until they close, then the
// child reaped. A child still running at the deadline is killed, so a hung program costs the
// deadline and no more.
#include "tests/support/command_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

// The pointers lead into the strings' own buffers, so the vector passed in must outlive them
// unchanged. The closing null marks the end of the list for exec.
std::vector<char*> pointersOf(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Follows the shell's convention: exit code 3 gives 3, and death by SIGKILL, signal 9, gives 128 +
// 9 = 137.
std::optional<int> statusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return std::nullopt;
}

}  // namespace

CommandResult runCommand(const CommandOptions& options, std::chrono::milliseconds deadline) {
  if (options.argv.empty()) throw std::invalid_argument("runCommand needs a program");
  std::vector<std::string> arguments = options.argv;
  // The child inherits nothing of the caller's environment beyond PATH and HOME, so other
  // variables must come through the options.
  std::vector<std::string> environment;
  const char* path = std::getenv("PATH");
  environment.push_back(std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"));
  if (const char* home = std::getenv("HOME"); home != nullptr) {
    environment.push_back(std::string("HOME=") + home);
  }
  for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);
  // Taken only once both vectors are complete: a later push_back could move the strings and leave
  // these pointers dangling.
  std::vector<char*> argumentPointers = pointersOf(arguments);
  std::vector<char*> environmentPointers = pointersOf(environment);

  std::array<int, 2> out{-1, -1};
  std::array<int, 2> err{-1, -1};
  // Close-on-exec drops the original pipe ends in the new program; the copies dup2 makes on
  // descriptors 1 and 2 don't carry the flag and stay open.
  if (pipe2(out.data(), O_CLOEXEC) != 0 || pipe2(err.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    const int input = open("/dev/null", O_RDONLY);
    // Opened without O_CREAT, so the file must already exist. The output pipe then carries nothing
    // and result.output stays empty.
    const int output = options.outputFile ? open(options.outputFile->c_str(), O_WRONLY) : out[1];
    if (input < 0 || output < 0) _exit(127);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) {
      _exit(127);
    }
    // A signal mask survives both fork and exec, so signals blocked in the caller would stay
    // blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The lookup uses the caller's PATH, not the one in the environment passed here.
    execvpe(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    _exit(127);
  }
  // While the parent held a write end, read() would never report end of file.
  close(out[1]);
  close(err[1]);

  CommandResult result;
  const auto end = std::chrono::steady_clock::now() + deadline;
  std::array<pollfd, 2> fds{pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
  std::array<std::string*, 2> sinks{&result.output, &result.errors};
  bool killed = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // Rounded up, so 0.4 ms left polls for 1 ms instead of counting as expired.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A hangup sets revents even with no data; the read then returns 0 and closes that side.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;  // poll() skips negative descriptors
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  // Output closed does not mean ended: wait for the end itself, within what is left.
  if (!killed) {
    // The descriptor turns readable when the process ends, which gives a wait with a time limit;
    // waitpid has none.
    const long pidfd = syscall(SYS_pidfd_open, pid, 0);
    if (pidfd >= 0) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd ended{static_cast<int>(pidfd), POLLIN, 0};
      // Clamped to 0 because poll() takes a negative timeout as forever.
      if (poll(&ended, 1, static_cast<int>(std::max<long long>(left.count(), 0))) == 0) {
        kill(pid, SIGKILL);
        killed = true;
      }
      close(static_cast<int>(pidfd));
    }
  }
  int raw = 0;
  // Runs after a kill too, so no zombie is left behind.
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  if (!killed) result.status = statusOf(raw);
  return result;
}

// A final newline adds no empty line, but inner ones count: "a\n\nb\n" gives "a", "", "b", and
// empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace testing_support
