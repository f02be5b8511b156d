// The real orvelind.exe in a Windows console, driven through the console it shares with this
// driver (see console_driver.h): the home screen's texts and attributes, the list and the quiz
// with the answer's row blinking, the break key, Esc, and the console as it was found (the user's
// own screen buffer shown, at its size with its text past column 80 and row 25, its window, input
// modes and title) after every exit, F9 and the break key among them; Quick Edit off while the
// program runs. Each wait has a deadline and ends as soon as the screen shows its state.
//
// The driver needs a console: make windows-test runs it in a terminal of its own under wine, with
// --log=PATH, where GoogleTest's report goes instead of the console the program draws on.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "editions/windows/tests/console_driver.h"
#include "tests/support/expected_rows.h"

namespace {

using namespace testing_support;
namespace keys = testing_support::consoleKeys;

bool onHomeScreen(const ConsoleDriver& driver) {
  return static_cast<bool>(driver.shows(homeScreenRows()));
}

void startAtHome(ConsoleDriver& driver) {
  driver.start();
  ASSERT_TRUE(driver.waitUntil([&] { return onHomeScreen(driver); })) << driver.screenDump();
}

void expectEndedWithConsoleAsFound(ConsoleDriver& driver, int status) {
  EXPECT_EQ(driver.waitForExit(), std::optional<int>(status));
  EXPECT_TRUE(driver.consoleAsFound()) << driver.screenDump();
}

std::optional<int> rowContaining(const ConsoleDriver& driver, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (driver.shownRow(row).text.find(text) != std::string::npos) return row;
  }
  return std::nullopt;
}

TEST(ConsoleE2e, HomeScreenInItsAttributesAndEscEnds) {
  ConsoleDriver driver;
  startAtHome(driver);
  EXPECT_TRUE(driver.shows({titleRow(), creditRow(), menuRow(22)}));
  // The attributes themselves, foreground | background << 4.
  EXPECT_EQ(driver.cell(3, 26).attribute, 0x0F);
  EXPECT_EQ(driver.cell(7, 29).attribute, 0x0D);
  EXPECT_EQ(driver.cell(22, 3).attribute, 0x0F);
  EXPECT_EQ(driver.cell(4, 3).attribute, 0x0E);  // the date
  driver.type(keys::esc);
  expectEndedWithConsoleAsFound(driver, 0);
}

// The clock in the user's regional form. Wine takes the user's locale from LANG and LC_ALL when
// a program starts from the terminal, so make windows-test runs this test once more under each of
// the other locales of the table; the driver and the program share the locale.
TEST(ConsoleE2e, ClockInTheUsersRegionalForm) {
  struct Form {
    std::wstring locale;
    std::regex clock;
  };
  const Form forms[] = {
      {L"en-US", std::regex("(1[0-2]|[1-9]):[0-5][0-9]:[0-5][0-9] [AP]M")},
      // The 24-hour form shows the hour without a leading zero: 0:59:53, 21:05:07.
      {L"de-DE", std::regex("(1?[0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]")},
      {L"fi-FI", std::regex("(1?[0-9]|2[0-3])\\.[0-5][0-9]\\.[0-5][0-9]")},
  };
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  const Form* form = nullptr;
  for (const Form& f : forms) {
    if (f.locale == name) form = &f;
  }
  if (form == nullptr) GTEST_SKIP() << "a locale the table does not know";
  ConsoleDriver driver;
  driver.start();
  std::string clock;
  EXPECT_TRUE(driver.waitUntil([&] {
    const std::string row = driver.shownRow(4).text;
    clock = row.size() > 57 ? row.substr(57) : "";
    return std::regex_match(clock, form->clock);
  })) << "\""
      << clock << "\"\n"
      << driver.screenDump();
  driver.type(keys::esc);
  EXPECT_EQ(driver.waitForExit(), std::optional<int>(0));
}

TEST(ConsoleE2e, ListShowsARecordASecondThenSAndCGoHome) {
  ConsoleDriver driver;
  startAtHome(driver);
  driver.type(keys::f2);
  ASSERT_TRUE(driver.waitUntil([&] {
    return static_cast<bool>(
        driver.shows({listHeadings(), recordRow(7, "Alabama", "Montgomery"), stopPrompt()}));
  })) << driver.screenDump();
  EXPECT_EQ(driver.cell(6, 18).attribute, 0x0A);
  // The next record follows on the next row.
  ASSERT_TRUE(driver.waitUntil([&] {
    return static_cast<bool>(driver.shows({recordRow(8, "Alaska", "Juneau")}));
  })) << driver.screenDump();
  driver.type(keys::character('s'));
  ASSERT_TRUE(driver.waitUntil([&] { return static_cast<bool>(driver.shows({continuePrompt()})); }))
      << driver.screenDump();
  driver.type(keys::character('c'));
  EXPECT_TRUE(driver.waitUntil([&] { return onHomeScreen(driver); })) << driver.screenDump();
  driver.type(keys::f9);
  expectEndedWithConsoleAsFound(driver, 0);
}

// The option row (9-11) whose label is written in light green, or 0: the answer.
int answerRow(const ConsoleDriver& driver) {
  for (int row = 9; row <= 11; ++row) {
    if (driver.cell(row, 45).attribute == 0x0A) return row;
  }
  return 0;
}

TEST(ConsoleE2e, QuizAnswerRowBlinksAndFourGoesHome) {
  ConsoleDriver driver;
  startAtHome(driver);
  driver.type(keys::f4);
  ASSERT_TRUE(driver.waitUntil([&] {
    return static_cast<bool>(driver.shows({quizPrompt()})) &&
           driver.shownRow(9).text.find("1 > ") != std::string::npos;
  })) << driver.screenDump();
  EXPECT_EQ(answerRow(driver), 0);
  driver.type(keys::character('1'));
  ASSERT_TRUE(driver.waitUntil([&] { return answerRow(driver) > 0; })) << driver.screenDump();
  const int row = answerRow(driver);
  const std::string label = std::to_string(row - 8) + " > ";
  // The row alternates between its text in light green and blanks in the same colour.
  const auto showsLabel = [&] {
    const ShownRow shown = driver.shownRow(row);
    return shown.text.size() > 48 && shown.text.compare(44, 4, label) == 0 &&
           driver.cell(row, 45).attribute == 0x0A;
  };
  const auto blank = [&] {
    const ShownRow shown = driver.shownRow(row);
    return shown.text.size() <= 44 && driver.cell(row, 45).attribute == 0x0A;
  };
  for (int turn = 0; turn < 2; ++turn) {
    EXPECT_TRUE(driver.waitUntil(blank, std::chrono::seconds(5))) << driver.screenDump();
    EXPECT_TRUE(driver.waitUntil(showsLabel, std::chrono::seconds(5))) << driver.screenDump();
  }
  // A 4 while the answer blinks ends that wait and answers the next question: home from there.
  driver.type(keys::character('4'));
  EXPECT_TRUE(driver.waitUntil([&] { return onHomeScreen(driver); }, std::chrono::seconds(40)))
      << driver.screenDump();
  driver.type(keys::esc);
  expectEndedWithConsoleAsFound(driver, 0);
}

// A click in the classic console would start a selection and hold the program's output.
TEST(ConsoleE2e, QuickEditOffWhileRunningAndGivenBackAfter) {
  ConsoleDriver driver;
  ASSERT_TRUE(driver.quickEditOn());
  startAtHome(driver);
  EXPECT_FALSE(driver.quickEditOn());
  driver.type(keys::esc);
  expectEndedWithConsoleAsFound(driver, 0);
  EXPECT_TRUE(driver.quickEditOn());
}

TEST(ConsoleE2e, CtrlCShowsTheBreakPromptAndEndsWithStatusZero) {
  ConsoleDriver driver;
  startAtHome(driver);
  driver.type(keys::ctrlC);
  std::optional<int> breakRow;
  ASSERT_TRUE(driver.waitUntil([&] {
    breakRow = rowContaining(driver, "*Break*");
    return breakRow.has_value();
  })) << driver.screenDump();
  EXPECT_TRUE(driver.shows({textOnly(*breakRow + 1, "Press any key to return to system")}));
  driver.type(keys::character('x'));
  expectEndedWithConsoleAsFound(driver, 0);
}

TEST(ConsoleE2e, WithoutAConsoleOneLineAndStatusOne) {
  struct Case {
    const char* what;
    ConsoleDriver::Without without;
  };
  const Case cases[] = {
      {"output redirected", ConsoleDriver::Without::output},
      {"input redirected", ConsoleDriver::Without::input},
      {"started with no console", ConsoleDriver::Without::console},
  };
  for (const Case& c : cases) {
    ConsoleDriver driver;
    driver.startWithout(c.without);
    EXPECT_EQ(driver.waitForExit(), std::optional<int>(1)) << c.what;
    const std::string said = driver.errorOutput();
    EXPECT_NE(said.find("orvelind needs a console window"), std::string::npos) << c.what << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << c.what << said;  // one line
    EXPECT_TRUE(driver.consoleAsFound()) << c.what << driver.screenDump();
  }
}

}  // namespace

// --log=PATH: the report goes to that file, since the console is the program's screen.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--log=")) {
      const std::string path(argument.substr(6));
      if (std::freopen(path.c_str(), "w", stdout) == nullptr) return 2;
      std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
