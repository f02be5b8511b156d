#pragma once
// The PC's 16-colour text palette on a terminal's own colours. Foregrounds are 0-15, backgrounds
// 0-7, in the PC's order (1 blue, 4 red, 8-15 the bright ones). The terminal's palette is never
// changed; each PC colour is shown as the terminal colour nearest to it:
//  - direct colour (the description numbers colours as 24-bit RGB): the VGA colour itself,
//    red << 16 | green << 8 | blue, the number the description's setaf takes;
//  - 256 colours or more: the xterm-256 colour closest to the VGA colour;
//  - 16 to 255: the terminal's own 16, in its colour order: the standard one that setaf numbers
//    (black red green yellow blue magenta cyan white, then the same eight bright), or the PC's
//    own where the description sets colours by setf/setb;
//  - 8 to 15: the base colour, and bold for the bright foregrounds 8-15;
//  - fewer (or none): no colours, bold alone for the bright foregrounds.
// Pure: no terminal headers.

namespace console::tty {

enum class ColorDepth { none, eight, sixteen, full, direct };

// How the description numbers its first 16 colours: setaf/setab's standard order, or setf/setb's,
// which is the PC's (1 blue, 4 red).
enum class ColorOrder { standard, pc };

// The depth a terminal reporting that many colours is driven with (2^24 or more: direct colour).
ColorDepth colorDepthOf(int colors);

// What the terminal is asked to show for one PC colour pair: its colour numbers (-1 without
// colours) and whether bold stands in for a bright foreground.
struct TerminalColors {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool operator==(const TerminalColors&) const = default;
};

TerminalColors terminalColorsOf(ColorDepth depth, int foreground, int background,
                                ColorOrder order = ColorOrder::standard);

}  // namespace console::tty
