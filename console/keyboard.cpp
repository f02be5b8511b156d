#include "console/keyboard.h"

#include <algorithm>

#include "runtime/fatal_error.h"
#include "runtime/idle_path.h"

namespace console {

int trapNumberOfScanCode(std::uint8_t scanCode) {
  if (scanCode >= scan::f1 && scanCode <= scan::f10) return scanCode - scan::f1 + 1;
  // Kept as laid out: one key a row.
  // clang-format off
  switch (scanCode) {
    case scan::up: return 11;
    case scan::left: return 12;
    case scan::right: return 13;
    case scan::down: return 14;
    case scan::f11: return 30;
    case scan::f12: return 31;
    default: return 0;
  }
  // clang-format on
}

namespace {

bool isTrappable(int keyNumber) {
  return (keyNumber >= 1 && keyNumber <= 14) || keyNumber == 30 || keyNumber == 31;
}

}  // namespace

Keyboard::Trap& Keyboard::trapOf(int keyNumber) {
  if (!isTrappable(keyNumber)) throw runtime::FatalError(runtime::illegalFunctionCall, "key trap");
  return traps_[static_cast<std::size_t>(keyNumber)];
}

TrapState Keyboard::trapState(int keyNumber) const {
  if (!isTrappable(keyNumber)) return TrapState::off;
  return traps_[static_cast<std::size_t>(keyNumber)].state;
}

// The path's order is the rule: a trapped key is noted first, the break key is always taken,
// and only then does the pause use up what is left. So a key that ends a pause still does what
// it does: Ctrl+C ends the pause and breaks, F2/F4/F9 (armed or suspended) end it and are noted
// for their traps; any other key that ends it is used up. Ins goes through a pause without
// ending it, into the queue like any other extended key.
void Keyboard::keyDown(const KeyPress& press) {
  // Every key-down ends a running wait, shift-type keys included.
  if (waiting_) waitEnded_ = true;

  // A paused program resumes at the next key that is neither a shift-type key nor Ins.
  const bool endsPause = paused_ && press.kind != KeyPress::Kind::shiftType &&
                         !(press.kind == KeyPress::Kind::extended && press.code == scan::insert);
  if (endsPause) paused_ = false;

  switch (press.kind) {
    case KeyPress::Kind::shiftType:
      return;
    case KeyPress::Kind::breakKey:
      breakRequested_ = true;
      return;
    case KeyPress::Kind::pauseKey:
      // Pause pressed during a pause only ends it.
      if (!endsPause) paused_ = true;
      return;
    case KeyPress::Kind::extended:
      if (const int number = trapNumberOfScanCode(press.code); number != 0) {
        Trap& trap = traps_[static_cast<std::size_t>(number)];
        if (trap.state != TrapState::off) {
          trap.noted = true;
          anyNoted_ = true;
          return;
        }
      }
      break;
    case KeyPress::Kind::ordinary:
      break;
  }
  // The key that ended a pause is used up by that.
  if (endsPause) return;
  if (queue_.size() < queueCapacity) queue_.push_back(press);
}

ORVELIND_IDLE_PATH std::string Keyboard::readKey() {
  if (queue_.empty()) return {};
  const KeyPress press = queue_.front();
  queue_.pop_front();
  if (press.kind == KeyPress::Kind::extended)
    return std::string{'\0', static_cast<char>(press.code)};
  return std::string(1, static_cast<char>(press.code));
}

void Keyboard::enqueueForDispatch(int keyNumber) {
  if (std::find(dispatchQueue_.begin(), dispatchQueue_.end(), keyNumber) == dispatchQueue_.end()) {
    dispatchQueue_.push_back(keyNumber);
  }
}

void Keyboard::armKeyTrap(int keyNumber) {
  Trap& trap = trapOf(keyNumber);
  if (trap.state == TrapState::suspended && trap.pending && trap.handler) {
    enqueueForDispatch(keyNumber);
  }
  trap.state = TrapState::armed;
}

void Keyboard::setKeyTrapHandler(int keyNumber, TrapHandler handler) {
  Trap& trap = trapOf(keyNumber);
  trap.handler = std::move(handler);
  if (trap.state == TrapState::armed && trap.pending && trap.handler) enqueueForDispatch(keyNumber);
}

ORVELIND_IDLE_PATH std::optional<Keyboard::Dispatch> Keyboard::takeDispatch() {
  // Asked at every step boundary, and nearly always with nothing to do.
  if (!anyNoted_ && dispatchQueue_.empty()) return std::nullopt;
  anyNoted_ = false;
  // Noted presses, lowest key number first.
  for (int number = 1; number <= highestKeyNumber; ++number) {
    Trap& trap = traps_[static_cast<std::size_t>(number)];
    if (!trap.noted) continue;
    trap.noted = false;
    if (trap.state == TrapState::armed) {
      trap.pending = true;
      if (trap.handler) enqueueForDispatch(number);
    } else if (trap.state == TrapState::suspended) {
      trap.pending = true;
    }
  }
  if (dispatchQueue_.empty()) return std::nullopt;
  const int number = dispatchQueue_.front();
  dispatchQueue_.pop_front();
  Trap& trap = traps_[static_cast<std::size_t>(number)];
  trap.pending = false;
  trap.state = TrapState::suspended;
  return Dispatch{number, trap.handler};
}

void Keyboard::handlerReturned(int keyNumber) {
  Trap& trap = trapOf(keyNumber);
  if (trap.state != TrapState::suspended) return;
  trap.state = TrapState::armed;
  if (trap.pending && trap.handler) enqueueForDispatch(keyNumber);
}

void Keyboard::turnTrapsOff() {
  traps_ = {};
  anyNoted_ = false;
  dispatchQueue_.clear();
}

}  // namespace console
