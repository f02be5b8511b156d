// The two bytes above 127 in the recipes, 0xAE and 0xE8 (code page 437's « and Φ), on terminals
// of three character sets. In a UTF-8 locale they appear as themselves, also where the named
// UTF-8 locale is missing from the system. In the C locale (ASCII) and in an ISO-8859-1 locale
// every cell shows a character of that set: the locale's own « where it has one, an ASCII
// stand-in otherwise, and never a raw byte of another set (which the emulator would show as a
// replacement character, or as two wrong characters that shift the row).
//
// The drinks are picked at random, seeded from the time of day when the program starts, so the
// test picks the time of day: it computes, as the program will, which recipe the first drink
// will be for each hundredth of a second, then starts the program at a chosen hundredth and sets
// TZ so that its reading of the clock falls early in a stretch of at least a tenth of a second
// that gives the wanted recipe. A start delayed past that stretch shows another recipe; the test
// then simply starts again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/command_run.h"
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
constexpr int attempts = 4;

// The first drink's recipe when the program starts at that local time of day, in hundredths:
// the generator's upper 16 bits from the time's bit pattern, its low byte still the load value's
// 0, then one step and a pick of 1 to 6.
int firstDrinkAt(long hundredths) {
  const auto seconds = static_cast<float>(static_cast<double>(hundredths) / 100.0);
  const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(seconds));
  const std::uint64_t seed = ((bits >> 48) ^ (bits >> 32)) & 0xFFFFu;
  const std::uint64_t state = ((seed << 8) * 16598013u + 12820163u) % (1u << 24);
  return static_cast<int>(state * 6 / (1u << 24)) + 1;
}

// When to start the program, and in which time zone, for the first drink to be that recipe. The
// program reads its clock a few milliseconds after the start (more on a busy machine); that
// reading must fall into a stretch of at least a tenth of a second that gives the recipe. Such
// stretches begin only at a few hundredths of the second, so the start waits for the next of
// them (a quarter of a second at most), and the time zone moves the local time of day into the
// evening where the stretch lies, well before midnight.
struct AimedStart {
  std::string timeZone;
  std::chrono::system_clock::time_point at;
};

AimedStart aimFirstDrink(int recipe) {
  constexpr auto leastDelay = 3ms;  // from the start to the program's reading of the clock
  constexpr long stretch = 11;      // hundredths from the aimed reading on
  // The seconds of the evening whose hundredth p begins such a stretch, by p.
  std::vector<std::vector<long>> secondsByHundredth(100);
  for (long second = 19 * 3600; second < 23 * 3600; ++second) {
    for (long p = 0; p < 100; ++p) {
      const long from = second * 100 + p;
      bool all = true;
      for (long h = from - 1; h < from + stretch && all; ++h) all = firstDrinkAt(h) == recipe;
      if (all) secondsByHundredth[static_cast<std::size_t>(p)].push_back(second);
    }
  }
  const auto soon = std::chrono::system_clock::now() + 20ms;
  const long long soonMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(soon.time_since_epoch()).count();
  for (long long hundredth = soonMs / 10 + 1;; ++hundredth) {
    const auto& seconds = secondsByHundredth[static_cast<std::size_t>(hundredth % 100)];
    if (seconds.empty()) continue;
    const long utcSecond = static_cast<long>((hundredth / 100) % 86400);
    long offset = seconds.front() - utcSecond;
    if (offset >= 43200) offset -= 86400;
    if (offset < -43200) offset += 86400;
    const long size = offset < 0 ? -offset : offset;
    // POSIX TZ counts west of UTC as positive.
    AimedStart aimed;
    aimed.timeZone = std::string("ORV") + (offset < 0 ? "+" : "-") + std::to_string(size / 3600) +
                     ":" + std::to_string(size / 60 % 60) + ":" + std::to_string(size % 60);
    aimed.at = std::chrono::system_clock::time_point(std::chrono::milliseconds(hundredth * 10)) -
               leastDelay;
    return aimed;
  }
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

// An ISO-8859-1 locale of its own, built once for the suite, as a user would with localedef.
std::string latin1LocaleFolder() {
  static const std::string folder = [] {
    std::string pattern = (fs::path(testing::TempDir()) / "orvelind-locale-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::string();
    CommandOptions options;
    options.argv = {"localedef", "-i", "en_US", "-f", "ISO-8859-1", pattern + "/en_US.ISO-8859-1"};
    const auto built = testing_support::runCommand(options, 60s);
    if (built.status != 0) return std::string();
    return pattern;
  }();
  return folder;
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
  const ScreenRows expected =
      recipe == superEnergyDrink
          ? ScreenRows{{12,
                        std::string(14, ' ') + "1 (6 ounce) Yoplait" + locale.shownAE +
                            " Light very vanilla yogurt",
                        ""}}
          : ScreenRows{{8,
                        std::string(2, ' ') + "1 container (6 oz) Yoplait Thick & Creamy cr" +
                            locale.shownE8 + "me caramel low-fat yogurt",
                        ""}};

  const PtyOptions program = testing_support::programOptions();
  std::vector<std::string> shownInstead;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    PtyOptions options = program;
    options.extraEnvironment = environment;
    options.latin1Terminal = locale.latin1Terminal;
    const AimedStart aimed = aimFirstDrink(recipe);
    options.timeZone = aimed.timeZone;
    // Aiming the start, not waiting for the program: the screen is still only waited for.
    std::this_thread::sleep_until(aimed.at);
    PtySession session(options);
    ASSERT_TRUE(session.waitUntil(
        [&] {
          return session.rowText(6).find(" (Drink)") != std::string::npos &&
                 session.rowText(21).find("F9 > Quit") != std::string::npos;
        },
        10s))
        << session.screenDump();
    std::string row6 = session.rowText(6);
    row6.erase(0, row6.find_first_not_of(' '));
    row6.erase(row6.find_last_not_of(' ') + 1);
    if (row6 != name) {
      shownInstead.push_back(row6 + " (TZ " + *options.timeZone + ")");
      continue;
    }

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
    return;
  }
  std::string instead;
  for (const std::string& shown : shownInstead) instead += "\n  " + shown;
  FAIL() << "the first drink was never " << name << " in " << attempts << " starts:" << instead;
}

INSTANTIATE_TEST_SUITE_P(Recipes, GlyphsE2e, testing::ValuesIn(glyphCases()), nameOf);

}  // namespace
