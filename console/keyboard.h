#pragma once
// The keyboard: the queue of unread key presses, the function-key traps and the flags that the
// key-press path sets for the step-boundary check. Pure state: the console feeds it key-downs as
// they arrive and asks it what to dispatch.
//
// A trap goes off -> armed (armKeyTrap) -> suspended (while its handler runs) -> armed (when the
// handler returns). Presses of a key whose trap is armed or suspended never reach the queue; they
// set the trap's noted flag, which the next check turns into a pending press and, for an armed
// trap with a handler, an entry of the dispatch queue (one entry per trap at most).

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "console/key_press.h"

namespace console {

enum class TrapState { off, armed, suspended };

using TrapHandler = std::function<void()>;

// The key numbers of the traps the program arms: F2 (the list), F4 (the quiz), F9 (quit).
namespace trapKey {
inline constexpr int f2 = 2;
inline constexpr int f4 = 4;
inline constexpr int f9 = 9;
}  // namespace trapKey

// The key number of the trappable key that a scan code stands for (F1-F10 1-10, Up 11, Left 12,
// Right 13, Down 14, F11 30, F12 31), or 0 when the key has no trap.
int trapNumberOfScanCode(std::uint8_t scanCode);

class Keyboard {
 public:
  // The PC keyboard's type-ahead holds 15 keys; further presses are dropped until some are read.
  static constexpr std::size_t queueCapacity = 15;

  // The key-press path: runs for every key-down the moment the console sees it.
  void keyDown(const KeyPress& press);

  // The oldest unread press: "" when none, one byte for an ordinary key, 0 and the scan code for
  // an extended key.
  std::string readKey();
  bool hasUnreadKeys() const { return !queue_.empty(); }
  void discardUnreadKeys() { queue_.clear(); }

  // Throw FatalError("Illegal function call") for a key number without a trap.
  void armKeyTrap(int keyNumber);
  void setKeyTrapHandler(int keyNumber, TrapHandler handler);
  TrapState trapState(int keyNumber) const;

  bool breakRequested() const { return breakRequested_; }
  bool paused() const { return paused_; }

  // What the check found to run: the trap, already suspended, and its handler.
  struct Dispatch {
    int keyNumber;
    TrapHandler handler;
  };
  // Turns noted presses into pending ones and takes the first trap of the dispatch queue.
  std::optional<Dispatch> takeDispatch();
  // The handler of a dispatched trap returned: the trap is armed again, queued if a press came
  // while it ran.
  void handlerReturned(int keyNumber);

  // A restart: every trap off and unbound, every flag clear, the dispatch queue empty. Unread keys
  // stay.
  void turnTrapsOff();

  // The wait of sleepSeconds: any key-down from beginWait on ends it.
  void beginWait() {
    waiting_ = true;
    waitEnded_ = false;
  }
  bool waitEnded() const { return waitEnded_; }
  void endWait() { waiting_ = waitEnded_ = false; }

 private:
  struct Trap {
    TrapState state = TrapState::off;
    TrapHandler handler;
    bool noted = false;
    bool pending = false;
  };
  static constexpr int highestKeyNumber = 31;
  Trap& trapOf(int keyNumber);
  void enqueueForDispatch(int keyNumber);

  std::array<Trap, highestKeyNumber + 1> traps_{};
  bool anyNoted_ = false;  // some trap's noted flag may be set
  std::deque<int> dispatchQueue_;
  std::deque<KeyPress> queue_;
  bool waiting_ = false;
  bool waitEnded_ = false;
  bool breakRequested_ = false;
  bool paused_ = false;
};

}  // namespace console
