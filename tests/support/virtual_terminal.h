#pragma once
// A terminal for tests: it plays a script of key-downs (and signals) on simulated time and keeps
// the last frame the program presented. Waiting moves the simulated clock to the next scripted
// event or to the deadline; when the program would wait until the end of the script or past it the
// run stops with ScriptDone, which the program does not catch (an event scripted for the very end
// is still delivered).
//
// It also counts what the idle cost is made of: how often the program slept and was woken, and
// how often it asked for input without waiting; and it can show each frame to an observer, at
// the simulated moment it is presented.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_press.h"
#include "console/screen.h"
#include "console/surface.h"
#include "tests/support/key_names.h"
#include "tests/support/simulated_clock.h"

namespace testing_support {

struct ScriptDone {};

class VirtualTerminal final : public console::Surface {
 public:
  explicit VirtualTerminal(SimulatedClock& clock) : clock_(clock) {}

  // The script, read like a user's session: wait, press, wait. Times add up from the start.
  VirtualTerminal& wait(double secondsOfWait);
  VirtualTerminal& press(const console::KeyPress& key);
  // One ordinary key per byte, all at the current script time.
  VirtualTerminal& type(std::string_view text);
  // A signal that brings no key (a resize, say): it ends the wait or rest it falls in.
  VirtualTerminal& signal();

  void present(console::Screen& screen) override;
  std::vector<console::KeyPress> waitForKeys(std::optional<std::int64_t> deadline) override;
  bool inputMayHaveArrived() override;
  void announce(const console::Announcement& announcement) override;

  // What a listener was told, oldest first, each with the count of frames with changes presented
  // before it (so a test can tell what was said with one frame) and the simulated second.
  struct Announced {
    console::Announcement announcement;
    int framesBefore = 0;
    double second = 0;
  };
  const std::vector<Announced>& announced() const { return announced_; }

  // Called with every frame that carries a change and the changes it took, before the frame is
  // shown; the simulated clock reads the moment it is shown.
  void observeFrames(
      std::function<void(const console::Screen&, const console::FrameChanges&)> observer) {
    frameObserver_ = std::move(observer);
  }

  // What the user sees: the last frame presented (a blank 7-on-0 grid before the first).
  const console::Screen& shown() const { return shown_; }
  // How many frames carried a change.
  int framesWithChanges() const { return framesWithChanges_; }
  // How many times the program went to sleep in the terminal and was woken again, by a key, a
  // signal or its deadline: what a real terminal costs in wakeups.
  int wakeups() const { return wakeups_; }
  // How many times the program asked for input without waiting: a system call each on a real
  // terminal.
  int inputChecks() const { return inputChecks_; }

 private:
  // A scripted event: a key-down, or a signal when empty.
  using Event = std::optional<console::KeyPress>;
  // Takes the events due by now; true when there was one (a key or a signal).
  bool takeDue(std::vector<console::KeyPress>& keys);

  SimulatedClock& clock_;
  std::multimap<std::int64_t, Event> script_;
  std::int64_t scriptTime_ = 0;
  console::Screen shown_;
  int framesWithChanges_ = 0;
  int wakeups_ = 0;
  int inputChecks_ = 0;
  std::function<void(const console::Screen&, const console::FrameChanges&)> frameObserver_;
  std::vector<Announced> announced_;
};

}  // namespace testing_support
