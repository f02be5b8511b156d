// The notice: F_SETSIG picks SIGURG instead of SIGIO (whose default action would end any other
// process that happened to share the terminal's foreground group for the moment between O_ASYNC
// and F_SETOWN below), F_SETOWN sends it to this process alone.

#include "editions/terminal/input_notice.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <string>

#include "runtime/idle_path.h"

namespace console::tty {
namespace {

volatile std::sig_atomic_t arrived = 1;
struct sigaction savedAction {};

void noteArrival(int) {
  arrived = 1;
}

}  // namespace

bool InputNotice::notify(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETSIG, SIGURG) != 0 || fcntl(fd, F_SETOWN, getpid()) != 0) {
    return false;
  }
  // Turning O_ASYNC on makes a terminal hand its notices to its foreground group: take them back.
  return fcntl(fd, F_SETFL, flags | O_ASYNC) == 0 && fcntl(fd, F_SETOWN, getpid()) == 0;
}

bool InputNotice::watch(int ttyFd, int pipeFd) {
  std::array<char, 256> name{};
  if (ttyname_r(ttyFd, name.data(), name.size()) == 0) {
    ownTtyFd_ = open(name.data(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  if (ownTtyFd_ < 0) {
    const std::string alias = "/proc/self/fd/" + std::to_string(ttyFd);
    ownTtyFd_ = open(alias.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  if (ownTtyFd_ < 0) return false;

  struct sigaction action {};
  action.sa_handler = noteArrival;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGURG, &action, &savedAction) != 0) {
    unwatch();
    return false;
  }
  handlerInstalled_ = true;
  if (!notify(ownTtyFd_) || !notify(pipeFd)) {
    unwatch();
    return false;
  }
  watching_ = true;
  arrived = 1;
  return true;
}

void InputNotice::unwatch() {
  watching_ = false;
  // Closing the own descriptor ends its notices; the pipe's end with the pipe. SIGURG is ignored
  // by default, so one still under way does no harm.
  if (ownTtyFd_ >= 0) close(ownTtyFd_);
  ownTtyFd_ = -1;
  if (handlerInstalled_) sigaction(SIGURG, &savedAction, nullptr);
  handlerInstalled_ = false;
}

ORVELIND_IDLE_PATH bool InputNotice::mayHaveArrived() const {
  return !watching_ || arrived != 0;
}

ORVELIND_IDLE_PATH void InputNotice::clear() {
  arrived = 0;
}

}  // namespace console::tty
