// The pen from a table: the pen as the bytes so far left it (or not known), the cell to write or
// the blank an erase leaves, the terminal's pen strings, and the bytes expected. The strings are
// those of xterm descriptions (8 colours, 256, direct colour), with some taken out or refused with
// colour (ncv) where a case needs it. Colours in pens are the terminal's numbers.

#include "editions/terminal/pen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/infocmp_description.h"

namespace console::tty {
namespace {

TerminalCapabilities eightColours() {
  return testing_support::infocmpCapabilities(testing_support::xtermDescription);
}

TerminalCapabilities eightWithoutBlink() {
  TerminalCapabilities caps = eightColours();
  caps.blink.clear();
  return caps;
}

TerminalCapabilities eightRefusing(int attributes) {
  TerminalCapabilities caps = eightColours();
  caps.attributesWithoutColour = attributes;
  return caps;
}

TerminalCapabilities colours256() {
  return testing_support::infocmpCapabilities(testing_support::xterm256colorDescription);
}

TerminalCapabilities directColour() {
  return testing_support::infocmpCapabilities(testing_support::xtermDirectDescription);
}

// No colours: what ncv refuses with colour does not count.
TerminalCapabilities monochromeRefusingBlink() {
  TerminalCapabilities caps = eightColours();
  caps.setForeground.clear();
  caps.setBackground.clear();
  caps.attributesWithoutColour = ncvBlink;
  caps.depth = ColorDepth::none;
  return caps;
}

enum class Use { write, erase };

struct Case {
  std::string name;
  TerminalCapabilities caps;
  SentPen from;
  Cell cell;
  std::string expected;
  Use use = Use::write;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const SentPen unknown{};
// Light grey on black, the PC's normal colours, on an 8-colour terminal.
const SentPen normal{{7, 0, false, false}, true};
const SentPen boldYellow{{3, 0, true, false}, true};
const SentPen blinkingOnBlue{{3, 4, false, true}, true};
const SentPen boldOnBlue{{3, 4, true, false}, true};

Cell letter(int foreground, int background, bool blink = false) {
  return {'a', static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background), blink};
}
Cell blankOn(int background, int foreground = 7, bool blink = false) {
  return {' ', static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background), blink};
}

const std::string off = "\x1b(B\x1b[m";

const std::vector<Case> cases = {
    // What changes, and only that.
    {"AnUnknownPenStartsWithAttributesOff", eightColours(), unknown, letter(7, 0),
     off + "\x1b[37m\x1b[40m"},
    {"TheSamePenSendsNothing", eightColours(), normal, letter(7, 0), ""},
    {"AForegroundInTheStandardOrder", eightColours(), normal, letter(1, 0), "\x1b[34m"},
    {"ABackgroundInTheStandardOrder", eightColours(), normal, letter(7, 4), "\x1b[41m"},
    {"ABrightForegroundOnEightIsBold", eightColours(), normal, letter(14, 0), "\x1b[1m\x1b[33m"},
    {"BoldOffSwitchesAllOffAndSetsBothColours", eightColours(), boldYellow, letter(7, 0),
     off + "\x1b[37m\x1b[40m"},
    {"BlinkOn", eightColours(), normal, letter(7, 0, true), "\x1b[5m"},
    {"BlinkOffSwitchesAllOff", eightColours(), blinkingOnBlue, letter(14, 1),
     off + "\x1b[1m\x1b[33m\x1b[44m"},

    // Attributes the terminal lacks, or cannot show with colour.
    {"WithoutBlinkReverse", eightWithoutBlink(), normal, letter(7, 0, true), "\x1b[7m"},
    {"BlinkRefusedWithColourIsReverse", eightRefusing(ncvBlink), normal, letter(7, 0, true),
     "\x1b[7m"},
    {"BlinkAndReverseRefusedIsNeither", eightRefusing(ncvBlink | ncvReverse), normal,
     letter(7, 0, true), ""},
    {"BoldRefusedWithColourIsLeftOut", eightRefusing(ncvBold), normal, letter(14, 0), "\x1b[33m"},
    {"WithoutColoursNothingIsRefused",
     monochromeRefusingBlink(),
     {{-1, -1, false, false}, true},
     letter(7, 0, true),
     "\x1b[5m"},

    // A blank shows its background alone.
    {"ABlankNeedsNoBold", eightColours(), boldYellow, blankOn(0, 3), off + "\x1b[40m"},
    {"ABlankOfOtherForegroundSendsNothing", eightColours(), normal, blankOn(0, 12), ""},
    {"ABlankNeverBlinks", eightColours(), normal, blankOn(0, 7, true), ""},
    {"ABlankSetsItsBackground", eightColours(), normal, blankOn(1), "\x1b[44m"},

    // The colour forms.
    {"NearestOf256", colours256(), unknown, letter(7, 0), off + "\x1b[38;5;248m\x1b[48;5;16m"},
    {"DirectColourIsTheVgaColour", directColour(), unknown, letter(4, 1),
     off + "\x1b[38:2::170:0:0m\x1b[48:2::0:0:170m"},

    // What an erase needs: the background, and neither blink nor reverse; bold may stay.
    {"AnEraseSetsTheBackground", eightColours(), normal, blankOn(1), "\x1b[44m", Use::erase},
    {"AnEraseKeepsBold", eightColours(), boldOnBlue, blankOn(1), "", Use::erase},
    {"AnEraseSwitchesBlinkOff", eightColours(), blinkingOnBlue, blankOn(1), off + "\x1b[44m",
     Use::erase},
    {"AnEraseFromAnUnknownPen", eightColours(), unknown, blankOn(0), off + "\x1b[40m", Use::erase},
};

class PenTable : public testing::TestWithParam<Case> {};

TEST_P(PenTable, SendsWhatChanges) {
  const Case& c = GetParam();
  PenWriter writer(c.caps);
  std::array<std::string, 256> glyphs;
  for (int byte = 0; byte < 256; ++byte) glyphs[byte] = std::string(1, static_cast<char>(byte));
  writer.setGlyphs(glyphs);
  SentPen sent = c.from;
  std::string out;
  if (c.use == Use::write) {
    writer.setPen(out, sent, writer.penOf(c.cell));
  } else {
    writer.setEraseBackground(out, sent, c.cell);
  }
  EXPECT_EQ(out, c.expected);
  // The pen followed: asking again sends nothing.
  ASSERT_TRUE(sent.penKnown);
  std::string again;
  if (c.use == Use::write) {
    writer.setPen(again, sent, writer.penOf(c.cell));
  } else {
    writer.setEraseBackground(again, sent, c.cell);
  }
  EXPECT_EQ(again, "");
}

INSTANTIATE_TEST_SUITE_P(Pens, PenTable, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) {
                           return param.param.name;
                         });

// A cell looks the same as another where the terminal shows no difference: a blank's foreground
// and blink are never seen, a bright foreground refused bold looks like its base colour.
TEST(Pen, CellsLookTheSameWhereTheTerminalShowsNoDifference) {
  const PenWriter eight(eightColours());
  EXPECT_TRUE(eight.looksSame(blankOn(1, 7), blankOn(1, 14, true)));
  EXPECT_FALSE(eight.looksSame(blankOn(1), blankOn(2)));
  EXPECT_FALSE(eight.looksSame(letter(7, 0), letter(15, 0)));
  EXPECT_FALSE(eight.looksSame(letter(7, 0), blankOn(0)));
  const PenWriter noBold(eightRefusing(ncvBold));
  EXPECT_TRUE(noBold.looksSame(letter(7, 0), letter(15, 0)));
}

// An erase that sets the pen itself leaves the terminal's own colours, of no use for the grid's.
TEST(Pen, ErasesThatSetThePenAreNotUsedForColours) {
  TerminalCapabilities caps = eightColours();
  caps.clearToEndOfLine = "\x1b[m\x1b[K";
  caps.eraseCharacters = "\x1b[%p1%dX";
  caps.clearToEnd = "\x1b[J";
  caps.erasesInBackground = true;
  removePenSettingErases(caps);
  EXPECT_EQ(caps.clearToEndOfLine, "");
  EXPECT_EQ(caps.eraseCharacters, "\x1b[%p1%dX");
  EXPECT_TRUE(caps.erasesInBackground);

  caps.clearToEnd = "\x1b[0;10m\x1b[J";
  removePenSettingErases(caps);
  EXPECT_FALSE(caps.erasesInBackground);

  TerminalCapabilities mono = monochromeRefusingBlink();
  mono.clearToEndOfLine = "\x1b[m\x1b[K";
  mono.erasesInBackground = true;
  removePenSettingErases(mono);
  EXPECT_EQ(mono.clearToEndOfLine, "\x1b[m\x1b[K");
  EXPECT_TRUE(mono.erasesInBackground);
}

}  // namespace
}  // namespace console::tty
