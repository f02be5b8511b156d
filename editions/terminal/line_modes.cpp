// The line modes, set with tcsetattr once what was written has gone out (TCSADRAIN): bytes
// already written leave under the modes they were written for.

#include "editions/terminal/line_modes.h"

#include <algorithm>
#include <iterator>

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

// Only the settings, not the padding: the same settings read twice compare equal.
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace

bool LineModes::capture() {
  termios modes{};
  if (tcgetattr(fd_, &modes) != 0) return false;
  found_ = modes;
  program_ = programModesFrom(modes);
  return true;
}

void LineModes::setProgramModes() {
  if (!program_) return;
  tcsetattr(fd_, TCSADRAIN, &*program_);
  termios now{};
  applied_.reset();
  if (tcgetattr(fd_, &now) == 0) applied_ = now;
}

bool LineModes::programModesInForce() const {
  termios now{};
  return applied_ && tcgetattr(fd_, &now) == 0 && sameModes(now, *applied_);
}

void LineModes::restoreFound() const {
  if (found_) tcsetattr(fd_, TCSADRAIN, &*found_);
}

void LineModes::restoreFoundNow() const {
  if (found_) tcsetattr(fd_, TCSANOW, &*found_);
}

}  // namespace console::tty
