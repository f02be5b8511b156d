// The two bytes above 127 in the recipes, 0xAE and 0xE8 (code page 437's « and Φ), on terminals
// of three character sets. In a UTF-8 locale they appear as themselves, also where the named
// UTF-8 locale is missing from the system. In the C locale (ASCII) and in an ISO-8859-1 locale
// every cell shows a character of that set: the locale's own « where it has one, an ASCII
// stand-in otherwise, and never a raw byte of another set (which the emulator would show as a
// replacement character, or as two wrong characters that shift the row).
//
// The drinks are picked at random, seeded from the time of day when the program starts, so the
// test picks the time of day: the program itself, on simulated time, tells which start gives the
// wanted first drink, and the real program's calendar clock is set to start there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "clock/wall_clock.h"
#include "tests/support/command_run.h"
#include "tests/support/console_screen_text.h"
#include "tests/support/program_run.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::CommandOptions;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::ScreenRows;

constexpr int superEnergyDrink = 5;  // line 7 holds 0xAE
constexpr int spicedSmoothies = 6;   // line 3 holds 0xE8

std::string trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// 20:00 on a day of the program's years, and that many hundredths of a second after it.
clocks::LocalDateTime eveningAnd(int hundredths) {
  const int seconds = hundredths / 100;
  return {2026, 12, 25, 20, seconds / 60, seconds % 60, hundredths % 100};
}

// The first drink's title row when the program starts at that moment: the program itself on
// simulated time, seven seconds on (the first drink comes six seconds after the start).
std::string firstDrinkTitle(const clocks::LocalDateTime& start) {
  testing_support::ProgramRun run(start);
  run.terminal.wait(7);
  EXPECT_FALSE(run.run());
  return trimmed(testing_support::shownRow(run.shown(), 6).text);
}

// The first start after 20:00 whose first drink is that title, and that of every start in the
// twentieth of a second after it: the real program reads its clock a moment after the clock
// begins, a little later on a busy machine. In hundredths after 20:00.
int startFor(const std::string& title) {
  constexpr int margin = 5;
  int run = 0;  // starts in a row, up to the one tried, that give the title
  for (int hundredths = 0; hundredths < 60 * 60 * 100; ++hundredths) {
    run = firstDrinkTitle(eveningAnd(hundredths)) == title ? run + 1 : 0;
    if (run > margin) return hundredths - margin;
  }
  ADD_FAILURE() << "no start in the hour gives " << title;
  return 0;
}

// The program with its calendar clock starting at that moment, 20:00 UTC and some hundredths.
PtyOptions withClockAt(PtyOptions options, const clocks::LocalDateTime& start) {
  std::tm parts{};
  parts.tm_year = start.year - 1900;
  parts.tm_mon = start.month - 1;
  parts.tm_mday = start.day;
  parts.tm_hour = start.hour;
  parts.tm_min = start.minute;
  parts.tm_sec = start.second;
  const std::string hundredths = std::to_string(100 + start.hundredths).substr(1);
  options.timeZone = "UTC";
  options.extraEnvironment.emplace_back("LD_PRELOAD", ORVELIND_CLOCK_SHIFT);
  options.extraEnvironment.emplace_back("ORVELIND_TEST_CLOCK_START",
                                        std::to_string(timegm(&parts)) + "." + hundredths);
  return options;
}

enum class Charset { utf8, latin1, ascii };

struct LocaleCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  Charset charset;
  bool latin1Terminal;
  const char* shownAE;  // the cell of byte 0xAE, UTF-8
  const char* shownE8;
};

// A folder of the test program's own, removed with everything in it when the program ends.
struct TemporaryFolder {
  explicit TemporaryFolder(std::string made = {}) : path(std::move(made)) {}
  TemporaryFolder(TemporaryFolder&& other) noexcept : path(std::exchange(other.path, {})) {}
  TemporaryFolder& operator=(TemporaryFolder&&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
  std::string path;
};

// An ISO-8859-1 locale of its own, built once for the suite, as a user would with localedef.
std::string latin1LocaleFolder() {
  static const TemporaryFolder folder = [] {
    std::string pattern = (fs::path(testing::TempDir()) / "orvelind-locale-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return TemporaryFolder{};
    TemporaryFolder made(pattern);
    CommandOptions options;
    options.argv = {"localedef", "-i", "en_US", "-f", "ISO-8859-1", pattern + "/en_US.ISO-8859-1"};
    const auto built = testing_support::runCommand(options, 60s);
    if (built.status != 0) return TemporaryFolder{};
    return made;
  }();
  return folder.path;
}

const std::vector<LocaleCase>& localeCases() {
  static const std::vector<LocaleCase> cases = {
      {"Utf8", {{"LANG", "C.UTF-8"}}, Charset::utf8, false, "\u00AB", "\u03A6"},
      // Named, but never generated on this system: the terminal still reads UTF-8.
      {"MissingUtf8Locale", {{"LANG", "xx_XX.UTF-8"}}, Charset::utf8, false, "\u00AB", "\u03A6"},
      {"CLocale", {{"LANG", "C"}}, Charset::ascii, false, "<", "F"},
      {"Latin1", {{"LANG", "en_US.ISO-8859-1"}}, Charset::latin1, true, "\u00AB", "F"},
  };
  return cases;
}

// One locale and the recipe whose byte it shows.
struct GlyphCase {
  LocaleCase locale;
  int recipe;
  std::string name() const {
    return std::string(locale.name) + (recipe == superEnergyDrink ? "_ByteAE" : "_ByteE8");
  }
};

void PrintTo(const GlyphCase& glyphCase, std::ostream* out) {
  *out << glyphCase.name();
}

std::vector<GlyphCase> glyphCases() {
  std::vector<GlyphCase> cases;
  for (const LocaleCase& locale : localeCases()) {
    for (const int recipe : {superEnergyDrink, spicedSmoothies}) cases.push_back({locale, recipe});
  }
  return cases;
}

std::string nameOf(const testing::TestParamInfo<GlyphCase>& param) {
  return param.param.name();
}

class GlyphsE2e : public testing::TestWithParam<GlyphCase> {};

bool inCharset(char32_t c, Charset charset) {
  if (c == U'\uFFFD') return false;  // a byte the terminal could not read
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  switch (charset) {
    case Charset::ascii:
      return c < 0x7F;
    case Charset::latin1:
      return c <= 0xFF;
    case Charset::utf8:
      return true;
  }
  return false;
}

TEST_P(GlyphsE2e, EveryCellShowsACharacterOfTheLocale) {
  const LocaleCase& locale = GetParam().locale;
  const int recipe = GetParam().recipe;
  std::vector<std::pair<std::string, std::string>> environment = locale.environment;
  if (locale.charset == Charset::latin1) {
    const std::string folder = latin1LocaleFolder();
    ASSERT_FALSE(folder.empty()) << "localedef could not build en_US.ISO-8859-1 (package locales)";
    environment.emplace_back("LOCPATH", folder);
  }
  const std::string name = recipe == superEnergyDrink ? "Super Energy Drink (Drink)"
                                                      : "Spiced Caramel-Banana Smoothies (Drink)";
  // The rows that hold the two bytes, each centred on its own length (46 and 70 bytes).
  const bool energy = recipe == superEnergyDrink;
  const std::string line = energy ? std::string(14, ' ') + "1 (6 ounce) Yoplait" + locale.shownAE +
                                        " Light very vanilla yogurt"
                                  : std::string(2, ' ') +
                                        "1 container (6 oz) Yoplait Thick & Creamy cr" +
                                        locale.shownE8 + "me caramel low-fat yogurt";
  ScreenRows expected;
  expected.push_back({energy ? 12 : 8, line, ""});

  const clocks::LocalDateTime start = eveningAnd(startFor(name));
  PtyOptions options = testing_support::programOptions();
  options.extraEnvironment = environment;
  options.latin1Terminal = locale.latin1Terminal;
  PtySession session(withClockAt(options, start));
  ASSERT_TRUE(session.waitUntil(
      [&] {
        return session.rowText(6).find(" (Drink)") != std::string::npos &&
               session.rowText(21).find("F9 > Quit") != std::string::npos;
      },
      10s))
      << session.screenDump();
  ASSERT_EQ(trimmed(session.rowText(6)), name) << session.screenDump();

  // The rest of the drink may still be on its way.
  EXPECT_TRUE(testing_support::waitForScreen(session, expected, 2s));
  for (int row = 1; row <= session.rows(); ++row) {
    for (int column = 1; column <= session.columns(); ++column) {
      const char32_t c = session.cell(row, column).character;
      EXPECT_TRUE(inCharset(c, locale.charset))
          << "row " << row << ", column " << column << ": U+" << std::hex
          << static_cast<std::uint32_t>(c) << std::dec << "\n"
          << session.screenDump();
    }
  }
  session.sendKeys("\x1b");
  EXPECT_EQ(session.waitForExit(), 0) << session.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Recipes, GlyphsE2e, testing::ValuesIn(glyphCases()), nameOf);

}  // namespace
