// The PC palette as terminals show it: every foreground on every background, written by the
// frame writer for a description of each colour depth and shown by a terminal emulator, whose
// cells are then read back. Where the terminal has the colours (direct colour, 256) a cell shows
// the VGA colour itself or one a step of the terminal's colour cube away; where it has only its
// base colours it shows the same hue, bright where the PC colour is bright (by the colour itself
// with 16, by bold with 8).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/screen.h"
#include "editions/terminal/frame_writer.h"
#include "editions/terminal/terminfo.h"
#include "tests/support/pty_harness.h"
#include "tests/support/standard_palette.h"

namespace {

using console::tty::ColorDepth;
using testing_support::CellColor;
using testing_support::PtyOptions;
using testing_support::PtySession;

struct Rgb {
  int red, green, blue;
  int sum() const { return red + green + blue; }
};

Rgb rgbOf(std::uint32_t value) {
  return {static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xFF),
          static_cast<int>(value & 0xFF)};
}
// A colour as the cell shows it, a cube or grey colour as most terminals have it.
Rgb rgbOf(const CellColor& colour) {
  if (colour.kind != CellColor::Kind::Indexed || colour.index < 16) {
    return {colour.red, colour.green, colour.blue};
  }
  const auto [red, green, blue] = testing_support::standardCubeOrGreyRgb(colour.index);
  return {red, green, blue};
}

// A colour's hue as the channels at least half as strong as its strongest: blue, yellow (brown
// among them), white (the greys among them); black has none.
int hueOf(const Rgb& c) {
  const int strongest = std::max({c.red, c.green, c.blue});
  if (strongest == 0) return 0;
  return (2 * c.red >= strongest ? 4 : 0) | (2 * c.green >= strongest ? 2 : 0) |
         (2 * c.blue >= strongest ? 1 : 0);
}

// Each channel within one step of the 256-colour cube (0, 95, 135, 175, 215, 255) of the other's.
bool nearlyEqual(const Rgb& a, const Rgb& b) {
  constexpr int tolerance = 10;
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

// Row b + 1 holds background b; column f + 1 an X in foreground f.
console::Screen allColourPairs() {
  console::Screen screen;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      screen.setColors(foreground, background);
      screen.setCursor(background + 1, foreground + 1);
      screen.printText("X");
    }
  }
  return screen;
}

// The emulator showing the frame writer's redraw of every colour pair on the named terminal.
class PaletteE2e : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const auto caps = console::tty::terminfoCapabilities(GetParam());
    ASSERT_TRUE(caps.has_value()) << "no description of " << GetParam();
    depth_ = caps->depth;
    console::tty::FrameWriter writer(*caps);
    std::array<std::string, 256> glyphs;
    for (int byte = 0; byte < 256; ++byte) glyphs[byte] = std::string(1, static_cast<char>(byte));
    writer.setGlyphs(glyphs);
    writer.setSize(console::screenRows, console::screenColumns);
    console::Grid shown = allColourPairs().grid();
    const std::string file =
        (std::filesystem::path(testing::TempDir()) / (std::string("palette-") + GetParam()))
            .string();
    std::ofstream(file, std::ios::binary) << writer.redraw(shown);
    PtyOptions options;
    options.argv = {"/bin/sh", "-c", "cat '" + file + "'; read x"};
    options.extraEnvironment = {{"TERM", GetParam()}};
    session_.emplace(options);
    const auto allShown = [&] {
      for (int row = 1; row <= 8; ++row) {
        if (session_->text(row, 1, 16) != std::string(16, 'X')) return false;
      }
      return true;
    };
    const bool shownAll = session_->waitUntil(allShown);
    // Read by now (or never to be): nothing of the test stays in the temporary folder.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    ASSERT_TRUE(shownAll) << session_->screenDump();
  }

  testing_support::EmulatedCell cellOf(int foreground, int background) const {
    return session_->cell(background + 1, foreground + 1);
  }
  std::string where(int foreground, int background) const {
    const auto cell = cellOf(foreground, background);
    return std::string(GetParam()) + ": " + std::to_string(foreground) + " on " +
           std::to_string(background) + " shows " + cell.foreground.describe() + " on " +
           cell.background.describe() + (cell.bold ? " bold" : "");
  }

  ColorDepth depth_ = ColorDepth::none;
  std::optional<PtySession> session_;
};

TEST_P(PaletteE2e, EveryPairShowsItsVgaColoursOrTheirHues) {
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const auto cell = cellOf(foreground, background);
      const Rgb fg = rgbOf(cell.foreground);
      const Rgb bg = rgbOf(cell.background);
      const Rgb wantedFg = rgbOf(testing_support::pcColourRgb(foreground));
      const Rgb wantedBg = rgbOf(testing_support::pcColourRgb(background));
      switch (depth_) {
        case ColorDepth::full:
          EXPECT_TRUE(cell.foreground.isIndex(testing_support::nearestOf256(foreground)) &&
                      cell.background.isIndex(testing_support::nearestOf256(background)))
              << where(foreground, background);
          [[fallthrough]];
        case ColorDepth::direct:
          EXPECT_TRUE(nearlyEqual(fg, wantedFg) && nearlyEqual(bg, wantedBg))
              << where(foreground, background);
          EXPECT_FALSE(cell.bold) << where(foreground, background);
          break;
        case ColorDepth::sixteen:
          EXPECT_EQ(hueOf(fg), hueOf(wantedFg)) << where(foreground, background);
          EXPECT_EQ(hueOf(bg), hueOf(wantedBg)) << where(foreground, background);
          EXPECT_FALSE(cell.bold) << where(foreground, background);
          break;
        case ColorDepth::eight: {
          // Bold brightens the base colour, which is the dim one of the hue.
          const Rgb base = rgbOf(testing_support::pcColourRgb(foreground & 7));
          EXPECT_EQ(hueOf(fg), hueOf(base)) << where(foreground, background);
          EXPECT_EQ(hueOf(bg), hueOf(wantedBg)) << where(foreground, background);
          EXPECT_EQ(cell.bold, foreground >= 8) << where(foreground, background);
          break;
        }
        case ColorDepth::none:
          FAIL() << GetParam() << " has no colours";
      }
    }
  }
}

// Of two PC colours of one hue (blue and light blue; black, the greys and white) the brighter
// shows brighter, so the two never look the same: on the terminals that have the bright colours
// (with 8, bold shows the bright half, as the test above has it).
class PaletteBrightnessE2e : public PaletteE2e {};

TEST_P(PaletteBrightnessE2e, TheBrighterOfOneHueShowsBrighter) {
  for (int a = 0; a < 16; ++a) {
    for (int b = 0; b < 16; ++b) {
      const Rgb vgaA = rgbOf(testing_support::pcColourRgb(a));
      const Rgb vgaB = rgbOf(testing_support::pcColourRgb(b));
      const bool sameHue = hueOf(vgaA) == hueOf(vgaB) || (a & 7) == (b & 7);
      if (!sameHue || vgaA.sum() >= vgaB.sum()) continue;
      EXPECT_LT(rgbOf(cellOf(a, 0).foreground).sum(), rgbOf(cellOf(b, 0).foreground).sum())
          << where(a, 0) << "; " << where(b, 0);
    }
  }
}

std::string nameOf(const ::testing::TestParamInfo<const char*>& param) {
  std::string name = param.param;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

// Direct colour, 256 colours, 16, and 8 both in the standard colour order (setaf) and in the
// PC's own (setf only).
INSTANTIATE_TEST_SUITE_P(Depths, PaletteE2e,
                         ::testing::Values("xterm-direct", "xterm-256color", "xterm-16color",
                                           "xterm", "qansi"),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Depths, PaletteBrightnessE2e,
                         ::testing::Values("xterm-direct", "xterm-256color", "xterm-16color"),
                         nameOf);

}  // namespace
