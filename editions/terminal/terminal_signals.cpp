// Signal recording. The handlers below are async-signal-safe: they use write(), tcsetattr(),
// tcgetpgrp(), getpgrp(), signal() and raise() only, and read nothing but the values in `shared`,
// which are set before any handler that reads them is installed.

#include "editions/terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace console::tty {
namespace {

struct Shared {
  volatile std::sig_atomic_t pipeWrite = -1;
  std::array<char, 512> reset{};  // sgr0, cnorm and rmcup as the terminal description gives them
  std::size_t resetLength = 0;
  termios original{};
  volatile std::sig_atomic_t haveOriginal = 0;
  volatile std::sig_atomic_t taken = 0;      // the terminal is in the program's modes
  volatile std::sig_atomic_t continues = 0;  // SIGCONTs seen, so a stop can tell it happened
  volatile std::sig_atomic_t ending = 0;     // the first ending signal recorded
  volatile std::sig_atomic_t outputFd = STDOUT_FILENO;
};
Shared shared;

// Every signal whose default action ends the process is caught: the program must never end
// with the terminal still raw, on the alternate screen, with its cursor hidden.
//
// Those that can be raised by the program's own faults (crash signals) cannot be returned from,
// so they reset at once and re-raise. The others are recorded, then thrown out of waitForKeys as
// console::SurfaceGone; so are the real-time signals, SIGRTMIN to SIGRTMAX.
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int endingSignals[] = {
    SIGTERM,   SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
};

std::vector<int> allEndingSignals() {
  std::vector<int> signals(std::begin(endingSignals), std::end(endingSignals));
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) signals.push_back(signo);
  return signals;
}

void recordSignal(int signo) {
  const int savedErrno = errno;
  if (signo == SIGCONT) shared.continues = shared.continues + 1;
  const bool endsTheProgram = signo != SIGCONT && signo != SIGWINCH && signo != SIGTSTP;
  if (endsTheProgram && shared.ending == 0) shared.ending = signo;
  const auto byte = static_cast<unsigned char>(signo);
  if (shared.pipeWrite >= 0) {
    if (write(shared.pipeWrite, &byte, 1) < 0) {
      // A full pipe already holds a wake-up; nothing else can be done here.
    }
  }
  errno = savedErrno;
}

void resetOnCrash(int signo) {
  if (shared.taken && inTerminalForeground(STDIN_FILENO)) {
    if (shared.resetLength > 0) {
      if (write(shared.outputFd, shared.reset.data(), shared.resetLength) < 0) {
        // The terminal is gone; the modes below are still worth putting back.
      }
    }
    if (shared.haveOriginal) tcsetattr(STDIN_FILENO, TCSANOW, &shared.original);
  }
  std::signal(signo, SIG_DFL);
  std::raise(signo);
}

}  // namespace

bool inTerminalForeground(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  return foreground < 0 || foreground == getpgrp();
}

namespace {

struct ProcessPlace {
  pid_t parent = -1;
  pid_t group = -1;
  pid_t session = -1;
};

// A process's parent, group and session from its /proc entry: "pid (name) S ppid pgrp sid ...",
// the name possibly holding blanks and parentheses.
std::optional<ProcessPlace> placeOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* file = std::fopen(path.c_str(), "re");
  if (file == nullptr) return std::nullopt;
  std::array<char, 1024> line{};
  const bool got = std::fgets(line.data(), static_cast<int>(line.size()), file) != nullptr;
  std::fclose(file);
  const char* close = got ? std::strrchr(line.data(), ')') : nullptr;
  int parent = -1;
  int group = -1;
  int session = -1;
  if (close == nullptr || std::sscanf(close + 1, " %*c %d %d %d", &parent, &group, &session) != 3) {
    return std::nullopt;
  }
  return ProcessPlace{parent, group, session};
}

}  // namespace

bool stopCanBeContinued() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  if (session == getpid()) return false;
  pid_t pid = getppid();
  for (int depth = 0; depth < 64 && pid > 1; ++depth) {
    const std::optional<ProcessPlace> place = placeOf(pid);
    if (!place) return true;
    if (place->session != session) return false;
    if (place->group != group) return true;
    pid = place->parent;
  }
  return false;
}

bool TerminalSignals::open() {
  std::array<int, 2> fds{-1, -1};
  if (::pipe(fds.data()) != 0) return false;
  for (const int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  pipeRead_ = fds[0];
  pipeWrite_ = fds[1];
  shared.pipeWrite = pipeWrite_;
  return true;
}

void TerminalSignals::setAction(int signo, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  struct sigaction old {};
  sigaction(signo, &action, &old);
  const bool savedBefore = std::any_of(saved_.begin(), saved_.end(),
                                       [signo](const SavedAction& s) { return s.signo == signo; });
  if (!savedBefore) saved_.push_back({signo, old});
}

void TerminalSignals::install() {
  shared.ending = 0;
  for (const int signo : allEndingSignals()) {
    struct sigaction old {};
    sigaction(signo, nullptr, &old);
    // A signal the program was started with ignored (nohup, a background job) stays ignored.
    if (signo != SIGTERM && old.sa_handler == SIG_IGN) continue;
    recorded_.push_back(signo);
  }
  struct sigaction oldStop {};
  sigaction(SIGTSTP, nullptr, &oldStop);
  // Without job control nobody could continue a stopped program.
  suspendAllowed_ = oldStop.sa_handler != SIG_IGN;
  if (suspendAllowed_) recorded_.push_back(SIGTSTP);
  // However the program was stopped (Ctrl+Z, SIGSTOP, SIGTTIN, SIGTTOU), it learns of its return
  // by SIGCONT; the shell may have changed the terminal meanwhile.
  setAction(SIGCONT, recordSignal, SA_RESTART);
  setAction(SIGWINCH, recordSignal, SA_RESTART);
  // Not set up yet: the terminal is still the user's.
  terminalGivenBack();
}

void TerminalSignals::terminalTaken() {
  for (const int signo : recorded_) setAction(signo, recordSignal, SA_RESTART);
  shared.taken = 1;
}

// The default action, not the one found: a SIGTERM found ignored ends the program here too, as
// it does while the terminal is taken.
void TerminalSignals::terminalGivenBack() {
  shared.taken = 0;
  for (const int signo : recorded_) setAction(signo, SIG_DFL, 0);
}

void TerminalSignals::setResetBytes(std::string_view bytes) {
  const std::size_t length = std::min(bytes.size(), shared.reset.size());
  std::copy_n(bytes.begin(), length, shared.reset.begin());
  shared.resetLength = length;
}

void TerminalSignals::setOriginalModes(const termios& modes) {
  shared.original = modes;
  shared.haveOriginal = 1;
}

void TerminalSignals::installCrashHandlers() {
  for (const int signo : crashSignals) setAction(signo, resetOnCrash, SA_RESETHAND);
}

void TerminalSignals::uninstall() {
  shared.pipeWrite = -1;
  shared.outputFd = STDOUT_FILENO;
  shared.taken = 0;
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    sigaction(it->signo, &it->action, nullptr);
  }
  saved_.clear();
  recorded_.clear();
  shared.resetLength = 0;
  for (int* fd : {&pipeRead_, &pipeWrite_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

int TerminalSignals::endingArrived() const {
  return shared.ending;
}

void TerminalSignals::setOutputFd(int fd) {
  shared.outputFd = fd;
}

bool TerminalSignals::waitWritable(int fd) {
  // The ending signals are held back from the look at the flag to the start of the wait, which
  // lets them in again: one that comes in between ends the wait at once instead of after it.
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signo : recorded_) {
    if (signo != SIGTSTP) sigaddset(&ending, signo);
  }
  sigset_t before;
  sigprocmask(SIG_BLOCK, &ending, &before);
  bool writable = false;
  if (shared.ending == 0) {
    pollfd output{fd, POLLOUT, 0};
    const int ready = ppoll(&output, 1, nullptr, &before);
    // Interrupted by another signal (a resize, a continuation), the caller tries again.
    writable = ready > 0 || (ready < 0 && errno == EINTR);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return writable && shared.ending == 0;
}

TerminalSignals::Drained TerminalSignals::drain() {
  Drained drained;
  std::array<unsigned char, 64> bytes{};
  for (;;) {
    const ssize_t count = read(pipeRead_, bytes.data(), bytes.size());
    if (count <= 0) break;
    for (ssize_t i = 0; i < count; ++i) {
      const int signo = bytes[static_cast<std::size_t>(i)];
      if (signo == SIGWINCH) {
        drained.resized = true;
      } else if (signo == SIGTSTP) {
        drained.stopRequested = true;
      } else if (signo == SIGCONT) {
        drained.continued = true;
      } else if (drained.ending == 0) {
        drained.ending = signo;
      }
    }
  }
  return drained;
}

bool TerminalSignals::stopGroup(int signo) {
  const std::sig_atomic_t before = shared.continues;
  // A signal for the caller's own process group reaches the caller before kill returns, so the
  // stop, and the SIGCONT handler after it, have happened once it does.
  kill(0, signo);
  return shared.continues != before;
}

}  // namespace console::tty
