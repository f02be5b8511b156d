#include "console/text_console.h"

#include <limits>
#include <utility>

#include "runtime/idle_path.h"

namespace console {

namespace {

// The PC timer: 1193182 Hz divided by 65536, about 18.2 ticks a second. Reduced, a tick is
// 32768000000 / 596591 microseconds; the sums below are split so they stay exact in 64 bits.
constexpr std::int64_t tickNumerator = 596591;
constexpr std::int64_t tickDenominator = 32768000000LL;

// A deadline that has always passed: collect what is there, never wait.
constexpr std::int64_t alreadyPassed = std::numeric_limits<std::int64_t>::min();

// The break's message and the prompt after it and after a fatal error, each shown and said.
constexpr const char* breakMessage = "*Break*";
constexpr const char* returnPrompt = "Press any key to return to system";

constexpr int longestTimedWait = 131071;

}  // namespace

std::int64_t tickAt(std::int64_t microseconds) {
  const std::int64_t whole = microseconds / tickDenominator;
  const std::int64_t rest = microseconds % tickDenominator;
  return whole * tickNumerator + rest * tickNumerator / tickDenominator;
}

std::int64_t tickStart(std::int64_t tick) {
  // The first microsecond that lies in the tick.
  const std::int64_t whole = tick / tickNumerator;
  const std::int64_t rest = tick % tickNumerator;
  return whole * tickDenominator + (rest * tickDenominator + tickNumerator - 1) / tickNumerator;
}

TextConsole::TextConsole(Surface& terminal, clocks::WallClock& clock)
    : terminal_(terminal), clock_(clock) {}

void TextConsole::setTextMode() {
  screen_.setTextMode();
  checkKeyTraps();
}

void TextConsole::setScreenWidth(int columns) {
  screen_.setScreenWidth(columns);
  checkKeyTraps();
}

void TextConsole::clearScreen() {
  screen_.clearScreen();
  checkKeyTraps();
}

void TextConsole::setColors(int foreground) {
  screen_.setColors(foreground);
  checkKeyTraps();
}

void TextConsole::setColors(int foreground, int background) {
  screen_.setColors(foreground, background);
  checkKeyTraps();
}

ORVELIND_IDLE_PATH void TextConsole::setCursor(int row, int column) {
  screen_.setCursor(row, column);
  checkKeyTraps();
}

void TextConsole::printText(std::string_view text) {
  screen_.printText(text);
  checkKeyTraps();
}

ORVELIND_IDLE_PATH void TextConsole::printLine(std::string_view text) {
  screen_.printLine(text);
  checkKeyTraps();
}

void TextConsole::tabTo(int column) {
  screen_.tabTo(column);
  checkKeyTraps();
}

void TextConsole::setViewport(int top, int bottom) {
  screen_.setViewport(top, bottom);
  checkKeyTraps();
}

void TextConsole::resetViewport() {
  screen_.resetViewport();
  checkKeyTraps();
}

ORVELIND_IDLE_PATH std::string TextConsole::readKey() {
  collectArrivedInput();
  std::string key = keyboard_.readKey();
  // Nothing to read twice in a row, with no wait between: the program is polling. A read right
  // after a wait never rests, so a screen that paces itself by waits keeps their timing exactly,
  // and the first pass after a start-up draws the clock before the first frame goes out.
  if (key.empty() && polling_) {
    presentFrame();
    // The rest ends at the first whole second after the previous read, not after this one: a
    // pass that began in one second and ended in the next must see the new one at once. A key
    // or a signal ends it early; the key is read by the next call, as after any empty read.
    collectInput(restUntil_);
  }
  polling_ = key.empty();
  if (polling_) restUntil_ = nextWholeSecond();
  checkKeyTraps();
  return key;
}

void TextConsole::armKeyTrap(int keyNumber) {
  keyboard_.armKeyTrap(keyNumber);
  checkKeyTraps();
}

void TextConsole::setKeyTrapHandler(int keyNumber, TrapHandler handler) {
  keyboard_.setKeyTrapHandler(keyNumber, std::move(handler));
  checkKeyTraps();
}

ORVELIND_IDLE_PATH void TextConsole::checkKeyTraps() {
  collectArrivedInput();
  if (keyboard_.breakRequested()) breakProgram();
  if (keyboard_.paused()) {
    presentFrame();
    while (keyboard_.paused()) collectInput(std::nullopt);
    if (keyboard_.breakRequested()) breakProgram();
  }
  const auto dispatch = keyboard_.takeDispatch();
  if (!dispatch) return;
  if (dispatch->handler) dispatch->handler();
  keyboard_.handlerReturned(dispatch->keyNumber);
}

void TextConsole::sleepSeconds(int seconds) {
  if (seconds < 0) throw runtime::FatalError(runtime::illegalFunctionCall, "sleepSeconds");
  // Keys that came before the wait began are not the key that ends it.
  collectArrivedInput();
  std::optional<std::int64_t> deadline;
  if (seconds >= 1 && seconds <= longestTimedWait) {
    const std::int64_t ticks = 18LL * seconds + (seconds + 2) / 5;
    deadline = tickStart(tickAt(clock_.monotonicMicroseconds()) + ticks);
  }
  keyboard_.beginWait();
  presentFrame();
  while (!keyboard_.waitEnded()) {
    if (deadline && clock_.monotonicMicroseconds() >= *deadline) break;
    collectInput(deadline);
  }
  keyboard_.endWait();
  polling_ = false;
  checkKeyTraps();
}

void TextConsole::restartProgram() {
  keyboard_.turnTrapsOff();
  polling_ = false;
  throw RestartRequest{};
}

void TextConsole::endProgram() {
  presentFrame();
  throw EndRequest{0};
}

void TextConsole::announce(Announcement::Kind kind, std::string text) {
  terminal_.announce(Announcement{kind, std::move(text)});
}

int TextConsole::reportFatalError(const runtime::FatalError& error) {
  if (screen_.cursorColumn() != 1) screen_.lineEnd();
  screen_.printLine(error.what());
  screen_.lineEnd();
  screen_.printText(returnPrompt);
  announce(Announcement::Kind::prompt, error.what());
  announce(Announcement::Kind::prompt, returnPrompt);
  waitForAnyKeyDown();
  screen_.lineEnd();
  presentFrame();
  return 255;
}

ORVELIND_IDLE_PATH void TextConsole::collectInput(std::optional<std::int64_t> deadline) {
  for (const KeyPress& press : terminal_.waitForKeys(deadline)) keyboard_.keyDown(press);
}

void TextConsole::collectArrivedInput() {
  if (terminal_.inputMayHaveArrived()) collectInput(alreadyPassed);
}

std::int64_t TextConsole::nextWholeSecond() {
  // The time of day first: the monotonic reading then comes a moment later, so the sum lands on
  // the second or just after it, never before.
  const std::int64_t untilNext = clock_.microsecondsToNextSecond();
  return clock_.monotonicMicroseconds() + untilNext;
}

void TextConsole::presentFrame() {
  terminal_.present(screen_);
}

void TextConsole::breakProgram() {
  screen_.printText(breakMessage);
  screen_.lineEnd();
  screen_.printText(returnPrompt);
  announce(Announcement::Kind::prompt, breakMessage);
  announce(Announcement::Kind::prompt, returnPrompt);
  waitForAnyKeyDown();
  screen_.lineEnd();
  presentFrame();
  throw EndRequest{0};
}

void TextConsole::waitForAnyKeyDown() {
  keyboard_.discardUnreadKeys();
  presentFrame();
  while (terminal_.waitForKeys(std::nullopt).empty()) {
  }
}

}  // namespace console
