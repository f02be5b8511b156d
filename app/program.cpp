#include "app/program.h"

#include "app/centre_column.h"
#include "app/home_screen.h"
#include "clock/time_format.h"

namespace app {

namespace {

constexpr int keyF2 = 2;
constexpr int keyF4 = 4;
constexpr int keyF9 = 9;
constexpr char escapeCode = 27;

}  // namespace

Program::Program(console::TextConsole& console, clocks::WallClock& clock,
                 clocks::RegionalSettings settings)
    : console_(console), clock_(clock), settings_(std::move(settings)) {}

Outcome Program::run() {
  for (;;) {
    try {
      StartUp();
      MainLoop();
    } catch (const console::RestartRequest&) {
      // The traps are already off; the screen, the unread keys and the clock carry over.
      continue;
    } catch (const console::EndRequest& end) {
      return {end.status, {}};
    } catch (const console::FatalError& error) {
      return {console_.reportFatalError(error), error.what()};
    }
  }
}

void Program::StartUp() {
  values_ = ProgramValues{};
  console::TextConsole& con = console_;
  con.setTextMode();
  con.setScreenWidth(80);
  values_.blankRow = std::string(80, ' ');
  con.checkKeyTraps();
  values_.titleText = "Orvelind Capitols/States";
  con.checkKeyTraps();
  values_.titleColumn = static_cast<float>(centreColumnValue(values_.titleText));
  con.checkKeyTraps();

  con.clearScreen();
  drawHeader(*this);

  con.setCursor(7, 29);
  con.setColors(13, 0);
  con.printLine("(by Wendelmoor)");
  con.setColors(15, 0);

  con.setCursor(22, 1);
  con.printLine(values_.blankRow);
  drawMenuLine(*this, 22);
}

void Program::armTraps() {
  console::TextConsole& con = console_;
  con.armKeyTrap(keyF2);
  con.armKeyTrap(keyF4);
  con.armKeyTrap(keyF9);
  con.setKeyTrapHandler(keyF9, [this] { QuitSequence(); });
}

void Program::MainLoop() {
  console::TextConsole& con = console_;
  armTraps();

  // The first drink is due six seconds from now; timeSerial carries 60 seconds and more upwards.
  const clocks::Timestamp start = clocks::now(clock_);
  values_.nextDrinkTime = static_cast<float>(clocks::timeSerial(
      static_cast<std::int16_t>(clocks::hourOf(start)),
      static_cast<std::int16_t>(clocks::minuteOf(start)),
      static_cast<std::int16_t>(clocks::secondOf(start) + 6)));
  con.checkKeyTraps();

  for (;;) {
    const std::string key = con.readKey();

    showClock();

    if (!key.empty() && key[0] == escapeCode) QuitSequence();
    con.checkKeyTraps();

    // Only the first half second of a day reads "00:00:00".
    if (clocks::timeOfDayText(clock_) == "00:00:00") con.restartProgram();
    con.checkKeyTraps();
  }
}

void Program::showClock() {
  console::TextConsole& con = console_;
  con.setCursor(4, 58);
  std::string text = clocks::formatTimestamp(clocks::now(clock_), "ttttt", settings_);
  const std::size_t length = text.size();
  // 1:00:00 PM is shorter than 12:59:59 PM: blank the cells only the old text covered.
  if (length < values_.clockTextLength) text.append(values_.clockTextLength - length, ' ');
  values_.clockTextLength = length;
  con.printLine(text);
}

void Program::QuitSequence() {
  console::TextConsole& con = console_;
  con.setTextMode();
  con.setScreenWidth(80);
  con.setColors(15, 0);
  // The whole screen, also when a narrowed listing window is in force.
  con.resetViewport();
  con.clearScreen();
  con.endProgram();
}

}  // namespace app
