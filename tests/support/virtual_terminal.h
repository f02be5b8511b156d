#pragma once
// A terminal for tests: it plays a script of key-downs on simulated time and keeps the last frame
// the program presented. Waiting moves the simulated clock to the next scripted key or to the
// deadline; when the program would wait past the end of the script the run stops with ScriptDone,
// which the program does not catch.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_press.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "tests/support/simulated_clock.h"

namespace testing_support {

struct ScriptDone {};

class VirtualTerminal final : public console::Terminal {
 public:
  explicit VirtualTerminal(SimulatedClock& clock) : clock_(clock) {}

  // The script, read like a user's session: wait, press, wait. Times add up from the start.
  VirtualTerminal& wait(double secondsOfWait);
  VirtualTerminal& press(const console::KeyPress& key);
  // One ordinary key per byte, all at the current script time.
  VirtualTerminal& type(std::string_view text);

  void present(console::Screen& screen) override;
  std::vector<console::KeyPress> waitForKeys(std::optional<std::int64_t> deadline) override;

  // What the user sees: the last frame presented (a blank 7-on-0 grid before the first).
  const console::Screen& shown() const { return shown_; }
  // How many frames carried a change.
  int framesWithChanges() const { return framesWithChanges_; }

 private:
  std::vector<console::KeyPress> takeDueKeys();

  SimulatedClock& clock_;
  std::multimap<std::int64_t, console::KeyPress> script_;
  std::int64_t scriptTime_ = 0;
  console::Screen shown_;
  int framesWithChanges_ = 0;
};

namespace keys {
inline constexpr console::KeyPress esc = console::KeyPress::ordinaryKey(27);
inline constexpr console::KeyPress breakKey{console::KeyPress::Kind::breakKey, 0};
inline constexpr console::KeyPress pauseKey{console::KeyPress::Kind::pauseKey, 0};
inline constexpr console::KeyPress shift{console::KeyPress::Kind::shiftType, 0};
// F1-F12.
constexpr console::KeyPress f(int n) {
  return console::KeyPress::extendedKey(console::scan::functionKey(n));
}
constexpr console::KeyPress ch(char c) {
  return console::KeyPress::ordinaryKey(static_cast<std::uint8_t>(c));
}
}  // namespace keys

// The 80 bytes of a row with the trailing blanks cut, for readable expectations.
std::string trimmedRow(const console::Screen& screen, int row);
// The whole screen as numbered text rows, for failure messages.
std::string screenDump(const console::Screen& screen);

}  // namespace testing_support
