// The keyboard's queue, its trap state machine and the flags of the key-press path.

#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fatal_error.h"
#include "tests/support/virtual_terminal.h"

namespace {

using console::Keyboard;
using console::KeyPress;
using console::TrapState;
namespace keys = testing_support::keys;

// An empty string from readKey means no key is waiting, so it is the answer both before the first
// press and after the last key is read. An ordinary key reads as one character, an extended key as
// two: a zero byte, then its scan code.
TEST(KeyboardQueue, ReadKeyTextForms) {
  Keyboard keyboard;
  EXPECT_EQ(keyboard.readKey(), "");
  keyboard.keyDown(keys::ch('s'));
  keyboard.keyDown(keys::esc);
  keyboard.keyDown(keys::f(2));
  keyboard.keyDown(keys::f(11));
  keyboard.keyDown(keys::shift);  // goes nowhere
  EXPECT_EQ(keyboard.readKey(), "s");
  EXPECT_EQ(keyboard.readKey(), "\x1b");
  // The length is given because the text begins with a zero byte; built from the bare literal, the
  // string would come out empty. F2 gives 0x3c (60) as its second byte, F11 gives 0x85 (133).
  EXPECT_EQ(keyboard.readKey(), std::string("\0\x3c", 2));
  EXPECT_EQ(keyboard.readKey(), std::string("\0\x85", 2));
  EXPECT_EQ(keyboard.readKey(), "");
}

TEST(KeyboardQueue, HoldsFifteenKeysAndDropsTheRest) {
  Keyboard keyboard;
  // 26 presses with no read between them: a to o fill the queue, and the eleven from p to z are
  // lost. A full queue refuses the new key and doesn't overwrite the oldest.
  for (char c = 'a'; c <= 'z'; ++c) keyboard.keyDown(keys::ch(c));
  std::string read;
  for (std::string key = keyboard.readKey(); !key.empty(); key = keyboard.readKey()) read += key;
  EXPECT_EQ(read, "abcdefghijklmno");
}

TEST(KeyboardTraps, KeyNumbersOfTheTrappableKeys) {
  struct Case {
    KeyPress key;
    int number;
  };
  // F1 to F10 take 1 to 10 and the arrows 11 to 14; F11 and F12 jump to 30 and 31. Zero means that
  // the scan code has no trap.
  const std::vector<Case> cases = {
      {keys::f(1), 1},
      {keys::f(2), 2},
      {keys::f(10), 10},
      {KeyPress::extendedKey(console::scan::up), 11},
      {KeyPress::extendedKey(console::scan::left), 12},
      {KeyPress::extendedKey(console::scan::right), 13},
      {KeyPress::extendedKey(console::scan::down), 14},
      {keys::f(11), 30},
      {keys::f(12), 31},
      {KeyPress::extendedKey(console::scan::home), 0},
      {KeyPress::extendedKey(45), 0},  // Alt+X
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::trapNumberOfScanCode(c.key.code), c.number) << int(c.key.code);
  }
}

TEST(KeyboardTraps, KeyNumbersWithoutATrapAreRefused) {
  // 15 and 29 are the two ends of the gap between the arrows and F11, 32 lies just past F12, and 0
  // is what trapNumberOfScanCode gives for an untrappable key.
  for (const int number : {0, 15, 29, 32, -1}) {
    Keyboard keyboard;
    EXPECT_THROW(keyboard.armKeyTrap(number), runtime::FatalError) << number;
    EXPECT_THROW(keyboard.setKeyTrapHandler(number, [] {}), runtime::FatalError) << number;
  }
}

// A fixture that counts handler calls per key number.
class TrapMachine : public ::testing::Test {
 protected:
  void bind(int number) {
    keyboard.armKeyTrap(number);
    // The number is captured by value because the handler runs long after bind has returned.
    keyboard.setKeyTrapHandler(number, [this, number] { started.push_back(number); });
  }
  // Runs what the check would run: at most one handler.
  int dispatchOne() {
    // Taking a dispatch is what suspends the trap, and nothing here calls handlerReturned. After
    // dispatchOne the trap therefore stays suspended, as if its handler were still running, until
    // the test itself reports the return or arms the trap again. The result 0 is free to mean
    // "nothing ran", since no trap has that number.
    const auto dispatch = keyboard.takeDispatch();
    if (!dispatch) return 0;
    dispatch->handler();
    return dispatch->keyNumber;
  }
  // GoogleTest builds a new fixture for each test, so every test begins with an empty queue and
  // all its traps as a new Keyboard has them.
  Keyboard keyboard;
  std::vector<int> started;
};

TEST_F(TrapMachine, ArmedKeyNeverReachesTheQueueAndRunsOnceForTwoPresses) {
  bind(2);
  keyboard.keyDown(keys::f(2));
  // Both presses come before the first check. That check takes trap 2 and suspends it, so the
  // second one finds nothing to start.
  keyboard.keyDown(keys::f(2));
  EXPECT_EQ(keyboard.readKey(), "");
  EXPECT_EQ(dispatchOne(), 2);
  EXPECT_EQ(keyboard.trapState(2), TrapState::suspended);
  EXPECT_EQ(dispatchOne(), 0);
  EXPECT_EQ(started, (std::vector<int>{2}));
}

TEST_F(TrapMachine, UnarmedKeyIsAnOrdinaryExtendedKey) {
  bind(4);
  keyboard.keyDown(keys::f(2));
  EXPECT_EQ(dispatchOne(), 0);
  EXPECT_EQ(keyboard.readKey(), std::string("\0\x3c", 2));
}

TEST_F(TrapMachine, PressBeforeBindingIsHeldAndRunsOnceBound) {
  keyboard.armKeyTrap(9);
  keyboard.keyDown(keys::f(9));
  EXPECT_EQ(dispatchOne(), 0);  // noted and pending, but nothing to run yet
  EXPECT_EQ(keyboard.readKey(), "");
  // Binding a handler keeps the press already noted, so the trap runs with no further key press.
  keyboard.setKeyTrapHandler(9, [this] { started.push_back(9); });
  EXPECT_EQ(dispatchOne(), 9);
}

TEST_F(TrapMachine, LowestKeyNumberFirstOneHandlerPerCheck) {
  bind(2);
  bind(4);
  bind(9);
  // The keys go down in the reverse of the expected order, which shows that the key number decides
  // and not the time of the press. Suspending trap 2 doesn't hold back 4 or 9.
  keyboard.keyDown(keys::f(9));
  keyboard.keyDown(keys::f(4));
  keyboard.keyDown(keys::f(2));
  EXPECT_EQ(dispatchOne(), 2);
  EXPECT_EQ(dispatchOne(), 4);
  EXPECT_EQ(dispatchOne(), 9);
  EXPECT_EQ(dispatchOne(), 0);
}

TEST_F(TrapMachine, SuspendedTrapRemembersAPressUntilItsHandlerReturns) {
  bind(2);
  keyboard.keyDown(keys::f(2));
  ASSERT_EQ(dispatchOne(), 2);
  // While the handler runs its own key starts nothing and never reaches the queue.
  keyboard.keyDown(keys::f(2));
  EXPECT_EQ(dispatchOne(), 0);
  EXPECT_EQ(keyboard.readKey(), "");
  // The return arms the trap again and releases the remembered press, hence the second 2 in
  // started.
  keyboard.handlerReturned(2);
  EXPECT_EQ(keyboard.trapState(2), TrapState::armed);
  EXPECT_EQ(dispatchOne(), 2);
  EXPECT_EQ(started, (std::vector<int>{2, 2}));
}

TEST_F(TrapMachine, ReturnWithoutARememberedPressJustRearms) {
  bind(2);
  keyboard.keyDown(keys::f(2));
  ASSERT_EQ(dispatchOne(), 2);
  keyboard.handlerReturned(2);
  EXPECT_EQ(keyboard.trapState(2), TrapState::armed);
  EXPECT_EQ(dispatchOne(), 0);
}

TEST_F(TrapMachine, ArmingASuspendedTrapQueuesItsPendingPress) {
  bind(4);
  keyboard.keyDown(keys::f(4));
  ASSERT_EQ(dispatchOne(), 4);
  keyboard.keyDown(keys::f(4));
  EXPECT_EQ(dispatchOne(), 0);
  // Arming has the same effect here as handlerReturned: the trap leaves suspension and its
  // remembered press can be dispatched. The handler bound earlier stays in place.
  keyboard.armKeyTrap(4);
  EXPECT_EQ(keyboard.trapState(4), TrapState::armed);
  EXPECT_EQ(dispatchOne(), 4);
}

TEST_F(TrapMachine, TurningTrapsOffDropsUndispatchedPressesAndKeepsUnreadKeys) {
  bind(2);
  bind(9);
  keyboard.keyDown(keys::ch('x'));
  keyboard.keyDown(keys::f(2));
  keyboard.keyDown(keys::f(9));
  ASSERT_EQ(dispatchOne(), 2);  // 9 now waits in the dispatch queue
  // At this point trap 2 is suspended and trap 9 is waiting; both go to off, and the press of F9
  // is forgotten, not moved to the key queue.
  keyboard.turnTrapsOff();
  EXPECT_EQ(dispatchOne(), 0);
  EXPECT_EQ(keyboard.trapState(2), TrapState::off);
  EXPECT_EQ(keyboard.trapState(9), TrapState::off);
  // Until the traps are armed again the function keys are ordinary extended keys.
  keyboard.keyDown(keys::f(9));
  EXPECT_EQ(keyboard.readKey(), "x");
  // Only the F9 pressed after the traps went off is read, behind the x that was queued before.
  EXPECT_EQ(keyboard.readKey(), std::string("\0\x43", 2));
}

TEST(KeyboardFlags, AnyKeyDownEndsAWaitAndKeepsItsKey) {
  Keyboard keyboard;
  keyboard.beginWait();
  EXPECT_FALSE(keyboard.waitEnded());
  // Shift puts nothing in the queue, yet it ends the wait: the wait watches for the press itself,
  // not for a readable key.
  keyboard.keyDown(keys::shift);
  EXPECT_TRUE(keyboard.waitEnded());
  keyboard.endWait();
  EXPECT_EQ(keyboard.readKey(), "");

  keyboard.beginWait();
  keyboard.keyDown(keys::ch('4'));
  EXPECT_TRUE(keyboard.waitEnded());
  keyboard.endWait();
  EXPECT_EQ(keyboard.readKey(), "4");
}

// Shift and Ins go through a pause without ending it; Ins still goes into the queue as any
// extended key does. The key that ends the pause is used up.
TEST(KeyboardFlags, PauseHoldsUntilAKeyOtherThanShiftOrInsWhichIsUsedUp) {
  const std::string ins("\0\x52", 2);
  Keyboard keyboard;
  keyboard.keyDown(keys::pauseKey);
  EXPECT_TRUE(keyboard.paused());
  keyboard.keyDown(keys::shift);
  keyboard.keyDown(KeyPress::extendedKey(console::scan::insert));
  // Two presses give two queue entries, read back ahead of the b typed after the pause.
  keyboard.keyDown(KeyPress::extendedKey(console::scan::insert));
  EXPECT_TRUE(keyboard.paused());
  keyboard.keyDown(keys::ch('a'));
  EXPECT_FALSE(keyboard.paused());
  keyboard.keyDown(keys::ch('b'));
  EXPECT_EQ(keyboard.readKey(), ins);
  EXPECT_EQ(keyboard.readKey(), ins);
  EXPECT_EQ(keyboard.readKey(), "b");
  EXPECT_EQ(keyboard.readKey(), "");
}

// The key that ends a pause: a trapped key is still noted for its trap, the break key still
// breaks, Pause only resumes, and any other key is used up.
TEST(KeyboardFlags, AKeyThatEndsAPauseStillDoesWhatItDoes) {
  struct Case {
    const char* name;
    KeyPress key;
    bool breaks;
    int dispatched;  // the trap dispatched afterwards, 0 for none
  };
  const Case cases[] = {
      {"letter", keys::ch('a'), false, 0},  {"Esc", keys::esc, false, 0},
      {"break", keys::breakKey, true, 0},   {"F2", keys::f(2), false, 2},
      {"F4", keys::f(4), false, 4},         {"F9", keys::f(9), false, 9},
      {"unarmed F3", keys::f(3), false, 0}, {"Pause", keys::pauseKey, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keyboard keyboard;
    // F3 is left out so that the table has a function key without a trap. The handlers are empty
    // because only the dispatched number is checked.
    for (const int number : {2, 4, 9}) {
      keyboard.armKeyTrap(number);
      keyboard.setKeyTrapHandler(number, [] {});
    }
    keyboard.keyDown(keys::pauseKey);
    ASSERT_TRUE(keyboard.paused());
    keyboard.keyDown(c.key);
    EXPECT_FALSE(keyboard.paused());
    EXPECT_EQ(keyboard.breakRequested(), c.breaks);
    const auto dispatch = keyboard.takeDispatch();
    EXPECT_EQ(dispatch ? dispatch->keyNumber : 0, c.dispatched);
    EXPECT_EQ(keyboard.readKey(), "") << "the key that ends a pause never reaches the queue";
  }
}

TEST(KeyboardFlags, APressOfASuspendedTrapEndsAPauseAndIsRememberedAsPending) {
  Keyboard keyboard;
  keyboard.armKeyTrap(2);
  keyboard.setKeyTrapHandler(2, [] {});
  keyboard.keyDown(keys::f(2));
  // The handler is never called; taking the dispatch is enough to suspend the trap.
  ASSERT_EQ(keyboard.takeDispatch()->keyNumber, 2);  // its handler runs: trap 2 suspended
  keyboard.keyDown(keys::pauseKey);
  keyboard.keyDown(keys::f(2));
  EXPECT_FALSE(keyboard.paused());
  // The press resumed the console but can't start a suspended trap, so it waits for
  // handlerReturned below.
  EXPECT_FALSE(keyboard.takeDispatch());
  keyboard.handlerReturned(2);
  EXPECT_EQ(keyboard.takeDispatch()->keyNumber, 2);
}

TEST(KeyboardFlags, BreakKeyIsTakenAndRequestsTheBreak) {
  Keyboard keyboard;
  EXPECT_FALSE(keyboard.breakRequested());
  keyboard.keyDown(keys::breakKey);
  EXPECT_TRUE(keyboard.breakRequested());
  // The break key leaves only the request behind, with no text for readKey.
  EXPECT_EQ(keyboard.readKey(), "");
}

}  // namespace
