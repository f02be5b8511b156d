/*
 * Moves the simulated clock instead of sleeping. The script calls file events under a running
 * script time and leave the clock alone; a wait then takes what is due, or jumps the clock to the
 * next event or the deadline. Frames that carry changes are counted, and announcements are stamped
 * with that count.
 */
#include "tests/support/virtual_terminal.h"

#include <algorithm>

namespace testing_support {

VirtualTerminal& VirtualTerminal::wait(double secondsOfWait) {
  scriptTime_ += seconds(secondsOfWait);
  return *this;
}

VirtualTerminal& VirtualTerminal::press(const console::KeyPress& key) {
  // A multimap keeps equal times in insertion order, so typed text arrives in sequence.
  script_.emplace(scriptTime_, key);
  return *this;
}

VirtualTerminal& VirtualTerminal::type(std::string_view text) {
  for (const char c : text) press(keys::ch(c));
  return *this;
}

VirtualTerminal& VirtualTerminal::signal() {
  script_.emplace(scriptTime_, std::nullopt);
  return *this;
}

void VirtualTerminal::present(console::Screen& screen) {
  const console::FrameChanges changes = screen.takeChanges();
  if (changes.rows.none()) return;
  ++framesWithChanges_;
  // Runs before the copy below, so shown() still gives the previous frame here.
  if (frameObserver_) frameObserver_(screen, changes);
  shown_ = screen;
}

void VirtualTerminal::announce(const console::Announcement& announcement) {
  announced_.push_back({announcement, framesWithChanges_,
                        static_cast<double>(clock_.monotonicMicroseconds()) / 1e6});
}

bool VirtualTerminal::takeDue(std::vector<console::KeyPress>& keys) {
  const std::int64_t now = clock_.monotonicMicroseconds();
  bool any = false;
  while (!script_.empty() && script_.begin()->first <= now) {
    if (script_.begin()->second) keys.push_back(*script_.begin()->second);
    script_.erase(script_.begin());
    // Set for a signal too, so a wait can end with no keys.
    any = true;
  }
  return any;
}

bool VirtualTerminal::inputMayHaveArrived() {
  return !script_.empty() && script_.begin()->first <= clock_.monotonicMicroseconds();
}

std::vector<console::KeyPress> VirtualTerminal::waitForKeys(std::optional<std::int64_t> deadline) {
  std::vector<console::KeyPress> keys;
  const std::int64_t now = clock_.monotonicMicroseconds();
  if (deadline && *deadline <= now) {
    ++inputChecks_;
    takeDue(keys);
    return keys;
  }
  if (takeDue(keys)) return keys;

  // The script's end is where the session stops: an event scripted for that moment still comes,
  // but a wait that would only run out there or later ends the run.
  const std::optional<std::int64_t> nextEvent =
      script_.empty() ? std::nullopt : std::optional<std::int64_t>(script_.begin()->first);
  // On a tie the event wins: with the script ending at 5 s, a key and a deadline both at 5 s
  // deliver the key, while that deadline alone throws.
  const bool eventFirst = nextEvent && (!deadline || *nextEvent <= *deadline);
  const std::optional<std::int64_t> target = eventFirst ? nextEvent : deadline;
  if (!target || *target > scriptTime_ || (!eventFirst && *target == scriptTime_)) {
    clock_.advanceTo(scriptTime_);
    throw ScriptDone{};
  }
  ++wakeups_;
  clock_.advanceTo(*target);
  takeDue(keys);
  return keys;
}

}  // namespace testing_support
