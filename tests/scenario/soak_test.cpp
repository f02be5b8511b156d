// Forty-eight hours of the whole program on simulated time, with random keys and random waits: the
// home screen idling through drinks, the list and the quiz opened, stopped, answered, left and
// nested inside each other, keys of every kind typed into them, two midnights (one of them a new
// year) passed. What must hold all along: no fatal error, the stack as deep in the last hours as
// in the first, and the heap no larger. It runs in the sanitizer build too (make sanitize).
//
// The program is wired as ProgramRun wires it, on a terminal of the soak's own: it plays the
// user's presses as they are written, a session at a time (a script written up front would shrink
// as it is played and hide a growing heap), and at every wait notes the stack depth, the heap in
// use and what the screen shows. Keys that end the program (Esc on the home screen, F9, the break
// key) are never typed: the run has to last.
//
// The heap's figure is the GNU C library's (mallinfo2): where there is none (the Windows build) the
// soak is left out.

#include <cstddef>
#if defined(__GLIBC__)

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/text_console.h"
#include "tests/support/console_screen_text.h"
#include "tests/support/program_run.h"
#include "tests/support/simulated_clock.h"
#include "tests/support/virtual_terminal.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVELIND_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVELIND_ASAN 1
#endif
#endif
#ifdef ORVELIND_ASAN
// The sanitizer's own count of live heap bytes (its allocator replaces malloc's statistics).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using console::KeyPress;
using testing_support::SimulatedClock;
using testing_support::VirtualTerminal;
namespace keys = testing_support::keys;

constexpr double hour = 3600.0;
constexpr double soakHours = 48.0;
constexpr int windowHours = 8;
constexpr int windows = static_cast<int>(soakHours) / windowHours;

std::size_t heapInUse() {
#ifdef ORVELIND_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// What the terminal saw in one window of hours.
struct Window {
  std::size_t deepestStack = 0;
  std::size_t mostHeap = 0;
};

// The keys a user might hit anywhere that do not end the program: letters (c and s among them,
// which stop and leave the list), digits (4 leaves the quiz), the other function keys, arrows,
// Shift and the pause key (the next key resumes).
KeyPress harmlessKey(std::mt19937& random) {
  static const std::string letters = "abcdefghijklmnopqrstuvwxyzCES0123456789 \r";
  switch (random() % 6) {
    case 0:
      return keys::f(std::array{1, 3, 5, 6, 7, 8, 10, 11, 12}[random() % 9]);
    case 1:
      return KeyPress::extendedKey(std::array{console::scan::up, console::scan::down,
                                              console::scan::left,
                                              console::scan::right}[random() % 4]);
    case 2:
      return random() % 4 == 0 ? keys::pauseKey : keys::shift;
    default:
      return keys::ch(letters[random() % letters.size()]);
  }
}

// A user's sessions, written a session at a time as the run needs them, so the script itself
// takes no more memory at the end than at the start. Every session ends back on the home screen
// (a restart), so no key typed later is read there as a way out.
class User {
 public:
  explicit User(std::uint32_t seed) : random_(seed) {}

  struct Press {
    std::int64_t at;
    KeyPress key;
  };
  // Appends the next session's presses, at times from `at` on.
  void nextSession(std::deque<Press>& presses) {
    switch (random_() % 8) {
      case 0:
      case 1:  // idle on the home screen: drinks come every 1 minute 45 seconds
        wait(std::uniform_real_distribution<double>(1, 1800)(random_));
        break;
      case 2:
        press(presses, keys::f(2));
        typeSome(presses, 2);
        list(presses);
        break;
      case 3:
        press(presses, keys::f(4));
        quiz(presses);
        break;
      case 4:  // the quiz inside the list, and left
        press(presses, keys::f(2));
        wait(shortWait() * 3);
        press(presses, keys::f(4));
        quiz(presses);
        break;
      case 5:  // the list inside the quiz, left by c
        press(presses, keys::f(4));
        wait(shortWait() * 3);
        press(presses, keys::f(2));
        list(presses);
        break;
      case 6:  // the quiz run through all fifty questions without a key
        press(presses, keys::f(4));
        wait(50 * 16.0);
        break;
      default:
        typeSome(presses, 6);
        break;
    }
    wait(shortWait() * 5);
  }

 private:
  double shortWait() { return std::uniform_real_distribution<double>(0.05, 3.0)(random_); }
  void wait(double seconds) { at_ += testing_support::seconds(seconds); }
  void press(std::deque<Press>& presses, KeyPress key) { presses.push_back({at_, key}); }
  void typeSome(std::deque<Press>& presses, int most) {
    for (int n = static_cast<int>(random_() % (most + 1)); n > 0; --n) {
      press(presses, harmlessKey(random_));
      wait(shortWait());
    }
  }
  // The list: runs, gets stopped (s or e) or runs out, then c restarts.
  void list(std::deque<Press>& presses) {
    wait(shortWait() * 10);
    if (random_() % 2 == 0) {
      press(presses, keys::ch("sSeE"[random_() % 4]));
    } else {
      wait(55);
    }
    wait(shortWait());
    typeSome(presses, 3);
    press(presses, keys::ch(random_() % 2 ? 'c' : 'C'));
  }
  // The quiz: a few questions answered or left to time out, then 4.
  void quiz(std::deque<Press>& presses) {
    for (int question = static_cast<int>(random_() % 6); question > 0; --question) {
      wait(shortWait() * 2);
      if (random_() % 3 != 0) press(presses, keys::ch(static_cast<char>('1' + random_() % 3)));
      wait(random_() % 2 ? 11 : 1);
    }
    wait(1);
    press(presses, keys::ch('4'));
    wait(16);  // the answer's blinking waits, then the restart
    press(presses, keys::ch('4'));
  }

  std::mt19937 random_;
  std::int64_t at_ = 0;
};

// The terminal of the soak: plays the user's presses on simulated time as VirtualTerminal plays a
// script (the run stops with ScriptDone at the end), and at every wait notes how deep the stack
// is, how much heap is in use and which screen is showing.
class SoakTerminal final : public console::Surface {
 public:
  SoakTerminal(SimulatedClock& clock, User& user, std::int64_t end, const std::string& address)
      : clock_(clock), user_(user), end_(end), recipeAddress_(address) {}

  void setStackBase(const void* base) { stackBase_ = reinterpret_cast<std::uintptr_t>(base); }
  const console::Screen& shown() const { return shown_; }

  void present(console::Screen& screen) override {
    if (screen.takeChanges().rows.none()) return;
    shown_ = screen;
    screenChanged_ = true;
  }

  std::vector<KeyPress> waitForKeys(std::optional<std::int64_t> deadline) override {
    note();
    while (presses_.size() < 2) user_.nextSession(presses_);
    if (auto due = takeDue(); !due.empty()) return due;
    const std::int64_t now = clock_.monotonicMicroseconds();
    if (deadline && *deadline <= now) return {};
    const std::int64_t target = std::min(deadline.value_or(end_ + 1), presses_.front().at);
    if (target > end_) {
      clock_.advanceTo(end_);
      throw testing_support::ScriptDone{};
    }
    clock_.advanceTo(target);
    return takeDue();
  }

  std::array<Window, windows> seen{};
  std::size_t mostPressesHeld = 0;
  int drinks = 0;
  int lists = 0;
  int quizzes = 0;
  int homeScreens = 0;
  std::vector<std::string> dates;  // the home screen's date line, each time it changed

 private:
  std::vector<KeyPress> takeDue() {
    std::vector<KeyPress> due;
    while (!presses_.empty() && presses_.front().at <= clock_.monotonicMicroseconds()) {
      due.push_back(presses_.front().key);
      presses_.pop_front();
    }
    return due;
  }

  void note() {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const auto window = std::min<std::size_t>(
        static_cast<std::size_t>(clock_.monotonicMicroseconds() /
                                 testing_support::seconds(windowHours * hour)),
        windows - 1);
    seen[window].deepestStack = std::max<std::size_t>(seen[window].deepestStack, stackBase_ - here);
    mostPressesHeld = std::max(mostPressesHeld, presses_.size());
    // The heap's statistics cost more than a pass of the program: once a simulated second.
    const std::int64_t second = clock_.monotonicMicroseconds() / 1'000'000;
    if (second != lastHeapSecond_) {
      seen[window].mostHeap = std::max(seen[window].mostHeap, heapInUse());
      lastHeapSecond_ = second;
    }
    if (screenChanged_) noteScreen();
    screenChanged_ = false;
  }

  void noteScreen() {
    const std::string row6 = shown_.rowText(6);
    const std::string row22 = shown_.rowText(22);
    std::string screen = "other";
    if (row6.substr(17, 6) == "States") {
      screen = "list";
    } else if (row22.substr(5, 34) == "Touch The Number For Correct State") {
      screen = "quiz";
    } else if (row22.substr(27, recipeAddress_.size()) == recipeAddress_) {
      screen = "drink " + row6;
    } else if (row22.substr(2, 11) == "F2 > Scroll") {
      screen = "home";
    }
    if (screen != lastScreen_) {
      if (screen == "list") ++lists;
      if (screen == "quiz") ++quizzes;
      if (screen == "home") ++homeScreens;
      if (screen.starts_with("drink")) ++drinks;
      lastScreen_ = screen;
    }
    const std::string date = shown_.rowText(4).substr(2, 28);
    if (screen == "home" && (dates.empty() || dates.back() != date)) dates.push_back(date);
  }

  SimulatedClock& clock_;
  User& user_;
  const std::int64_t end_;
  const std::string& recipeAddress_;
  std::deque<User::Press> presses_;
  console::Screen shown_;
  bool screenChanged_ = false;
  std::uintptr_t stackBase_ = 0;
  std::int64_t lastHeapSecond_ = -1;
  std::string lastScreen_;
};

TEST(Soak, FortyEightHoursOfRandomUseStayFlatAndNeverFail) {
  constexpr std::uint32_t seed = 48;
  User user(seed);

  // 18:00 on 30 December: midnight into the 31st, then into a new year.
  SimulatedClock clock({2026, 12, 30, 18, 0, 0, 0});
  const std::string address = app::defaultRecipeSourceAddress;
  SoakTerminal terminal(clock, user, testing_support::seconds(soakHours * hour), address);
  console::TextConsole console(terminal, clock);
  runtime::RandomGenerator random;
  app::Program program(console, clock, testing_support::referenceSettings(), random, address);

  int base = 0;
  terminal.setStackBase(&base);
  const std::optional<app::Outcome> outcome = testing_support::runUntilScriptDone(program);
  ASSERT_FALSE(outcome) << "ended with status " << outcome->status << ": " << outcome->fatalMessage
                        << "\n"
                        << testing_support::pasteScreen(terminal.shown());
  EXPECT_EQ(clock.monotonicMicroseconds(), testing_support::seconds(soakHours * hour));

  // Both midnights passed, each with a new date on the home screen.
  const auto sawDate = [&](const std::string& text) {
    return std::any_of(terminal.dates.begin(), terminal.dates.end(),
                       [&](const std::string& d) { return d.starts_with(text); });
  };
  EXPECT_TRUE(sawDate("December 30, 2026"));
  EXPECT_TRUE(sawDate("December 31, 2026"));
  EXPECT_TRUE(sawDate("January 01, 2027"));
  // Every kind of visit kept coming all the way; the bounds sit well below what the seed gives,
  // so a change in how the draws fall does not fail them.
  EXPECT_GE(terminal.drinks, 500);
  EXPECT_GE(terminal.lists, 100);
  EXPECT_GE(terminal.quizzes, 100);
  EXPECT_GE(terminal.homeScreens, 200);

  // Flat: every window's deepest stack and largest heap within a little of the first window's.
  std::string summary;
  for (int w = 0; w < windows; ++w) {
    const Window& seen = terminal.seen[static_cast<std::size_t>(w)];
    SCOPED_TRACE("hours " + std::to_string(w * windowHours) + "-" +
                 std::to_string((w + 1) * windowHours));
    EXPECT_LE(seen.deepestStack, terminal.seen[0].deepestStack + 1024);
    EXPECT_GE(seen.deepestStack + 1024, terminal.seen[0].deepestStack);
    EXPECT_LE(seen.mostHeap, terminal.seen[0].mostHeap + 16 * 1024);
    summary += " stack " + std::to_string(seen.deepestStack) + " heap " +
               std::to_string(seen.mostHeap) + ";";
  }
  EXPECT_LT(terminal.mostPressesHeld, 200u);
  std::printf("soak:%s drinks %d lists %d quizzes %d\n", summary.c_str(), terminal.drinks,
              terminal.lists, terminal.quizzes);
}

}  // namespace

#endif  // __GLIBC__
