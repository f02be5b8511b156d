#pragma once
// The terminal's pen: the colours and attributes a cell is written with, in the description's
// own forms, and the bytes that change them.
//
// Rules:
//  - A cell's pen is its PC colours on the terminal's (editions/terminal/palette.h: RGB for direct
//    colour, the nearest of 256, the 16 in the description's order, bold for brightness on 8),
//    bold, and blink, or reverse video where the terminal cannot blink.
//  - A blank shows only its background: its foreground and blink are never seen, so its pen has
//    any foreground and neither bold nor blink nor reverse. Which bytes show as a blank comes from
//    the glyphs.
//  - Attributes the description cannot combine with colour (ncv) are as good as missing: they are
//    never sent.
//  - The pen is sent only where it changes. Attributes are only ever switched off all at once
//    (sgr0), which may take the colours with them; a pen not known starts from there.
//  - An erase fills with the background alone: bold may stay on, blink and reverse may not. An
//    erase that sets the pen itself fills in the terminal's own colours, so where there are
//    colours it is not used.
// Pure: the output depends only on the capabilities, the glyphs and the pens; no I/O.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "console/screen.h"
#include "editions/terminal/palette.h"
#include "editions/terminal/terminfo.h"

namespace console::tty {

// Pen colours that are no colour number: not known, any (a blank's foreground), the terminal's own.
inline constexpr int unknownColour = -2;
inline constexpr int anyColour = -3;
inline constexpr int defaultColour = -4;
// A cell's background that is the terminal's own, as a clear in normal colours leaves it.
inline constexpr std::uint8_t defaultBackground = 255;

// Colours are the terminal's numbers, or one of the above; -1 without colours.
struct Pen {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blinkOrReverse = false;  // blinking, or reverse where the terminal cannot blink
  bool operator==(const Pen&) const = default;
};

// What the pen is, as far as the bytes so far tell; nothing of it (colours included) is known
// until penKnown.
struct SentPen {
  Pen pen;
  bool penKnown = false;
};

// Takes out the erases that set the pen themselves (an SGR, as some descriptions put before
// their erase), which leave the terminal's own colours whatever the pen was; where the screen's
// erases or scrolls do, the terminal does not erase in the pen's background (bce) for the writer.
void removePenSettingErases(TerminalCapabilities& capabilities);

class PenWriter {
 public:
  explicit PenWriter(const TerminalCapabilities& capabilities);

  // The bytes each code page 437 byte is shown with: those that are a space show as a blank
  // (until then, the space alone).
  void setGlyphs(const std::array<std::string, 256>& glyphs);

  bool blank(const Cell& cell) const { return blankBytes_[cell.byte]; }
  const std::bitset<256>& blankBytes() const { return blankBytes_; }
  Pen penOf(const Cell& cell) const;
  // Whether the terminal shows the two alike.
  bool looksSame(const Cell& a, const Cell& b) const;

  // Appends what takes the pen from `sent` to `pen`, and follows it in `sent`.
  void setPen(std::string& out, SentPen& sent, const Pen& pen) const;
  // The same, where the pen is known to change.
  void changePen(std::string& out, SentPen& sent, const Pen& pen) const;
  // Appends what an erase that leaves `blankCell` needs of the pen.
  void setEraseBackground(std::string& out, SentPen& sent, const Cell& blankCell) const;

 private:
  std::string attributesOff_;
  std::string bold_;  // empty where bold cannot be shown with colour
  std::string mark_;  // what turns on blink, or reverse in its place; empty for neither
  std::string setForeground_;
  std::string setBackground_;
  bool hasColours_;
  // Worked out once from the glyphs and the description, so a clock second reads them from the
  // pen itself: which bytes show as a blank, and the terminal's colours for each PC foreground
  // (with bold where it stands in for brightness) and background.
  std::bitset<256> blankBytes_;
  std::array<TerminalColors, 16> foregrounds_{};
  std::array<int, 8> backgrounds_{};
};

}  // namespace console::tty
