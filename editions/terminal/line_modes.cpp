// The line modes, set with tcsetattr once what was written has gone out (TCSADRAIN): bytes
// already written leave under the modes they were written for.

#include "editions/terminal/line_modes.h"

namespace console::tty {
namespace {

// The program's modes, made from those found.
termios programModesFrom(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

bool LineModes::capture() {
  termios modes{};
  if (tcgetattr(fd_, &modes) != 0) return false;
  found_ = modes;
  program_ = programModesFrom(modes);
  return true;
}

void LineModes::setProgramModes() const {
  if (program_) tcsetattr(fd_, TCSADRAIN, &*program_);
}

void LineModes::restoreFound() const {
  if (found_) tcsetattr(fd_, TCSADRAIN, &*found_);
}

void LineModes::restoreFoundNow() const {
  if (found_) tcsetattr(fd_, TCSANOW, &*found_);
}

}  // namespace console::tty
