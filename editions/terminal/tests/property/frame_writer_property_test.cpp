// The frame writer against a real terminal emulator: random sequences of the grid's own
// operations (writes, line ends in a window, clears, colour changes), each frame written by the
// writer for a real terminal description and fed to libvterm, whose screen must then show the
// grid cell for cell: the text, the colours as that kind of terminal shows the PC palette, blink
// (or reverse where the terminal has no blink, or cannot blink in colour), and blanks with
// nothing but their background. A cursor that cannot be hidden must stand on a blank.
//
// The generator is seeded, so a failure names its description, sequence and frame and comes
// back the same every run.

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/screen.h"
#include "editions/terminal/frame_writer.h"
#include "editions/terminal/terminfo.h"
#include "tests/support/colour_space_field.h"
#include "tests/support/standard_palette.h"

namespace console::tty {
namespace {

constexpr int sequences = 200;
constexpr int framesPerSequence = 12;

struct VtermDeleter {
  void operator()(VTerm* vt) const { vterm_free(vt); }
};

// One emulated terminal of the given size, with default colours no palette colour has, so an
// erase in the terminal's own colours shows.
class Emulator {
 public:
  Emulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_reset(screen_, 1);
    VTermColor fg;
    VTermColor bg;
    vterm_color_rgb(&fg, 1, 2, 3);
    vterm_color_rgb(&bg, 4, 5, 6);
    vterm_state_set_default_colors(vterm_obtain_state(vt_.get()), &fg, &bg);
    vterm_screen_reset(screen_, 1);
  }
  void feed(const std::string& bytes) {
    const std::string readable = colourSpace_.strip(bytes);
    vterm_input_write(vt_.get(), readable.data(), readable.size());
  }
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  std::uint32_t rgb(VTermColor color) const {
    if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return 0xFF000000u;
    vterm_screen_convert_color_to_rgb(screen_, &color);
    return (std::uint32_t{color.rgb.red} << 16) | (std::uint32_t{color.rgb.green} << 8) |
           color.rgb.blue;
  }
  std::uint32_t paletteRgb(int index) const {
    VTermColor color;
    vterm_color_indexed(&color, static_cast<std::uint8_t>(index));
    return rgb(color);
  }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }

 private:
  std::unique_ptr<VTerm, VtermDeleter> vt_;
  VTermScreen* screen_ = nullptr;
  testing_support::ColourSpaceField colourSpace_;
};

// What a cell must look like on a terminal of this description.
struct Expected {
  char32_t character;
  std::uint32_t foreground;  // unused for blanks
  std::uint32_t background;  // unused where the terminal has no colours
  bool bold;
  bool blink;
  bool reverse;
};

class Appearance {
 public:
  Appearance(const TerminalCapabilities& caps, const Emulator& emulator)
      : caps_(caps), emulator_(emulator) {}

  bool coloured() const { return caps_.depth != ColorDepth::none; }

  // The PC colour as this kind of terminal shows it: the colour itself, its nearest of 256, or
  // the base colour in the terminal's standard order (bright or not with 16, always dim with 8).
  std::uint32_t colourOf(int pc) const {
    switch (caps_.depth) {
      case ColorDepth::direct:
        return testing_support::pcColourRgb(pc);
      case ColorDepth::full:
        return emulator_.paletteRgb(testing_support::nearestOf256(pc));
      case ColorDepth::sixteen:
        return emulator_.paletteRgb(testing_support::standardOrderOf(pc & 7) + (pc >= 8 ? 8 : 0));
      case ColorDepth::eight:
        return emulator_.paletteRgb(testing_support::standardOrderOf(pc & 7));
      case ColorDepth::none:
        break;
    }
    return 0;
  }

  Expected of(const Cell& cell) const {
    const int refused = coloured() ? caps_.attributesWithoutColour : 0;
    const bool canBlink = !caps_.blink.empty() && (refused & ncvBlink) == 0;
    const bool canReverse = !caps_.reverse.empty() && (refused & ncvReverse) == 0;
    const bool boldIsBright = caps_.depth == ColorDepth::eight || caps_.depth == ColorDepth::none;
    const bool canBold = !caps_.bold.empty() && (refused & ncvBold) == 0;
    if (cell.byte == ' ') return {U' ', 0, colourOf(cell.background), false, false, false};
    return {static_cast<char32_t>(cell.byte), colourOf(cell.foreground),
            colourOf(cell.background),        boldIsBright && canBold && cell.foreground >= 8,
            cell.blink && canBlink,           cell.blink && !canBlink && canReverse};
  }

  // The emulator's cell in the same terms; bold over a base colour is the bright colour on a
  // 16-colour terminal whose description sets bright colours so.
  Expected shown(const VTermScreenCell& cell) const {
    VTermColor fg = cell.fg;
    bool bold = cell.attrs.bold != 0;
    if (caps_.depth == ColorDepth::sixteen && bold && VTERM_COLOR_IS_INDEXED(&fg) &&
        fg.indexed.idx < 8) {
      fg.indexed.idx = static_cast<std::uint8_t>(fg.indexed.idx + 8);
      bold = false;
    }
    return {cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
            emulator_.rgb(fg),
            emulator_.rgb(cell.bg),
            bold,
            cell.attrs.blink != 0,
            cell.attrs.reverse != 0};
  }

  // Empty when they match, else what differs.
  std::string mismatch(const Cell& cell, const VTermScreenCell& raw) const {
    const Expected want = of(cell);
    const Expected got = shown(raw);
    const bool isBlank = want.character == U' ';
    if (got.character == want.character && (!coloured() || got.background == want.background) &&
        (isBlank || ((!coloured() || got.foreground == want.foreground) && got.bold == want.bold &&
                     got.blink == want.blink)) &&
        got.reverse == want.reverse) {
      return {};
    }
    std::ostringstream out;
    if (got.character != want.character) {
      out << "character " << static_cast<std::uint32_t>(got.character) << " for "
          << static_cast<std::uint32_t>(want.character) << "; ";
    }
    if (coloured() && got.background != want.background) {
      out << "background " << std::hex << got.background << " for " << want.background << std::dec
          << "; ";
    }
    if (!isBlank && coloured() && got.foreground != want.foreground) {
      out << "foreground " << std::hex << got.foreground << " for " << want.foreground << std::dec
          << "; ";
    }
    if (!isBlank && got.bold != want.bold) out << "bold " << got.bold << "; ";
    // A blank may keep a blink nobody sees, but never reverse video.
    if (!isBlank && got.blink != want.blink) out << "blink " << got.blink << "; ";
    if (got.reverse != want.reverse) out << "reverse " << got.reverse << "; ";
    return out.str();
  }

 private:
  const TerminalCapabilities& caps_;
  const Emulator& emulator_;
};

// The program's own grid operations, at random: mostly text and colours, now and then a window,
// a clear or a run of line ends that scrolls it.
void randomSteps(Screen& screen, std::mt19937& random) {
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const int steps = pick(1, 6);
  for (int i = 0; i < steps; ++i) {
    const int what = pick(0, 99);
    if (what < 30) {
      static const std::string alphabet = "ab xyz  Q1-  ";
      std::string text;
      const int length = pick(0, 30);
      for (int k = 0; k < length; ++k) {
        text += alphabet[static_cast<std::size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
      }
      if (pick(0, 1) == 0) {
        screen.printText(text);
      } else {
        screen.printLine(text);
      }
    } else if (what < 45) {
      screen.setColors(pick(0, 31), pick(0, 15));
    } else if (what < 55) {
      const Viewport& view = screen.viewport();
      const int row = pick(0, 4) == 0 ? screenRows : pick(view.top, view.bottom);
      if (row <= view.bottom || row == screenRows) screen.setCursor(row, pick(1, screenColumns));
    } else if (what < 70) {
      // Now and then more line ends than one step of the terminal's scroll can take.
      const int count = pick(0, 9) == 0 ? pick(17, 30) : pick(1, 4);
      for (int k = 0; k < count; ++k) screen.lineEnd();
    } else if (what < 76) {
      const int top = pick(1, 20);
      screen.setViewport(top, pick(top, pick(0, 1) == 0 ? 24 : screenRows));
    } else if (what < 79) {
      screen.resetViewport();
    } else if (what < 84) {
      screen.clearScreen();
    } else if (what < 92) {
      screen.tabTo(pick(1, screenColumns));
    } else {
      // A long text, which wraps over rows.
      screen.printText(std::string(static_cast<std::size_t>(pick(60, 200)), 'w'));
    }
  }
}

// On a terminal of fewer rows than the grid's: the rows it leaves off blanked, so that frames
// show the grid as well as the notice its text there brings.
void blankEdgeRows(Screen& screen, int rows) {
  screen.resetViewport();
  screen.setColors(7, 0);
  for (const int row : {25, 1, 2}) {
    if (rows > (row == 25 ? 24 : row == 1 ? 23 : 22)) continue;
    screen.setCursor(row, 1);
    screen.printText(std::string(screenColumns, ' '));
  }
}

// Whether a row the terminal leaves off holds something (a glyph, or a background not black).
bool edgeRowsInUse(const Screen& screen, int rows) {
  for (const int row : {25, 1, 2}) {
    if (rows > (row == 25 ? 24 : row == 1 ? 23 : 22)) continue;
    for (const Cell& cell : screen.grid()[static_cast<std::size_t>(row - 1)]) {
      if (cell.byte != ' ' || (cell.background & 7) != 0) return true;
    }
  }
  return false;
}

// The emulator's row as text.
std::string emulatedText(const Emulator& emulator, int row, int columns) {
  std::string text;
  for (int column = 0; column < columns; ++column) {
    const VTermScreenCell cell = emulator.cell(row, column);
    text += cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]);
  }
  return text;
}

struct Description {
  const char* term;
  int rows = screenRows;
  int columns = screenColumns;
};

class FrameWriterProperty : public ::testing::TestWithParam<Description> {};

TEST_P(FrameWriterProperty, TheEmulatorShowsTheGridAfterEveryFrame) {
  const Description& description = GetParam();
  const std::optional<TerminalCapabilities> caps = terminfoCapabilities(description.term);
  ASSERT_TRUE(caps.has_value()) << "no description of " << description.term;
  // Centred in a taller terminal; a shorter one leaves off grid row 25, then rows 1 and 2.
  const int originRow = description.rows >= screenRows ? (description.rows - screenRows) / 2
                                                       : std::min(0, description.rows - 24);
  const bool shortTerminal = description.rows < screenRows;
  const int originColumn = (description.columns - screenColumns) / 2;
  std::array<std::string, 256> glyphs;
  for (int byte = 0; byte < 256; ++byte) glyphs[byte] = std::string(1, static_cast<char>(byte));

  // A terminal that wraps at once after its last column and cannot insert has no way to show its
  // bottom-right cell without scrolling: the writer leaves it alone.
  const bool bottomRightLeftAlone = caps->autoMargins && !caps->lastColumnHolds &&
                                    caps->insertCharacter.empty() &&
                                    (caps->enterInsert.empty() || caps->exitInsert.empty());
  int failures = 0;
  for (int sequence = 0; sequence < sequences && failures == 0; ++sequence) {
    std::mt19937 random(static_cast<std::uint32_t>(1000 + sequence));
    Emulator emulator(description.rows, description.columns);
    const Appearance appearance(*caps, emulator);
    FrameWriter writer(*caps);
    writer.setGlyphs(glyphs);
    writer.setSize(description.rows, description.columns);
    Screen screen;
    Grid shown = screen.grid();
    emulator.feed(writer.redraw(shown));
    screen.takeChanges();
    for (int frame = 0; frame < framesPerSequence && failures == 0; ++frame) {
      randomSteps(screen, random);
      if (shortTerminal && random() % 2 == 0) blankEdgeRows(screen, description.rows);
      // As the terminal hands a frame over.
      const console::FrameChanges changes = screen.takeChanges();
      emulator.feed(
          writer.update(shown, screen.grid(), changes.rows, changes.scrolls, &changes.spans));
      if (shortTerminal && edgeRowsInUse(screen, description.rows)) {
        const std::string first = emulatedText(emulator, 0, description.columns);
        if (first.rfind("Please enlarge the terminal to at least 80x", 0) != 0) {
          ADD_FAILURE() << description.term << ", sequence " << sequence << ", frame " << frame
                        << ": a row left off is in use, but the first row shows \"" << first
                        << "\"";
          ++failures;
        }
        continue;
      }
      for (int row = 0; row < screenRows && failures < 3; ++row) {
        // A row the terminal leaves off.
        if (originRow + row < 0 || originRow + row >= description.rows) continue;
        for (int column = 0; column < screenColumns && failures < 3; ++column) {
          if (bottomRightLeftAlone && originRow + row == description.rows - 1 &&
              originColumn + column == description.columns - 1) {
            continue;
          }
          const std::string wrong = appearance.mismatch(
              screen.grid()[row][column], emulator.cell(originRow + row, originColumn + column));
          if (!wrong.empty()) {
            ADD_FAILURE() << description.term << ", sequence " << sequence << ", frame " << frame
                          << ": row " << row + 1 << " column " << column + 1 << ": " << wrong
                          << "(row shows \"" << screen.rowText(row + 1) << "\")";
            ++failures;
          }
        }
      }
      if (!caps->cursorHides && failures == 0) {
        const VTermPos at = emulator.cursor();
        const int row = at.row - originRow;
        const int column = at.col - originColumn;
        const bool leftAlone = bottomRightLeftAlone && at.row == description.rows - 1 &&
                               at.col == description.columns - 1;
        const bool inGrid =
            !leftAlone && row >= 0 && row < screenRows && column >= 0 && column < screenColumns;
        if (inGrid && screen.grid()[row][column].byte != ' ') {
          ADD_FAILURE() << description.term << ", sequence " << sequence << ", frame " << frame
                        << ": the cursor covers row " << row + 1 << " column " << column + 1;
          ++failures;
        }
      }
    }
  }
}

// Every kind the writer tells apart: bce or not, am with and without xenl, direct colour, 256,
// 16 and 8 colours, setf/setb, ncv, no civis, no csr, an erase that resets the pen (scoansi), a
// clear that resets the terminal (hurd), a terminal larger than the grid, and ones of 22-24 rows,
// which leave the grid's edge rows off.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, FrameWriterProperty,
    ::testing::Values(Description{"xterm-256color"}, Description{"xterm-direct"},
                      Description{"kitty-direct"}, Description{"tmux-direct"}, Description{"xterm"},
                      Description{"qansi"}, Description{"linux-16color"}, Description{"teraterm"},
                      Description{"xterm-mono"}, Description{"ansi"}, Description{"cygwin"},
                      Description{"nsterm"}, Description{"scoansi"}, Description{"hurd"},
                      Description{"xterm-256color", 28, 90}, Description{"ansi", 27, 84},
                      Description{"xterm-256color", 24}, Description{"xterm-256color", 23},
                      Description{"xterm-256color", 22}, Description{"ansi", 24},
                      Description{"cygwin", 23}, Description{"hurd", 22},
                      Description{"xterm-mono", 24}),
    [](const ::testing::TestParamInfo<Description>& param) {
      std::string name = param.param.term;
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      if (param.param.rows > screenRows) name += "_larger";
      if (param.param.rows < screenRows) name += "_" + std::to_string(param.param.rows) + "rows";
      return name;
    });

}  // namespace
}  // namespace console::tty
