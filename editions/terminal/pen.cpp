// The pen. The terminal's colours for every PC colour are worked out when the writer is made, so
// choosing a cell's pen is a look-up.

#include "editions/terminal/pen.h"

#include <cstddef>

#include "runtime/idle_path.h"

namespace console::tty {
namespace {

// Whether a sequence sets the pen itself (an SGR, as some descriptions put before their erase):
// what it erases then takes the terminal's own colours, whatever the pen was.
bool setsPen(const std::string& sequence) {
  for (std::size_t at = sequence.find("\x1b["); at != std::string::npos;
       at = sequence.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < sequence.size() &&
           ((sequence[end] >= '0' && sequence[end] <= '9') || sequence[end] == ';')) {
      ++end;
    }
    if (end < sequence.size() && sequence[end] == 'm') return true;
  }
  return false;
}

}  // namespace

void removePenSettingErases(TerminalCapabilities& capabilities) {
  // Where there are colours, an erase that leaves the terminal's own is of no use for the grid's,
  // and a scroll with one paints its new rows.
  if (capabilities.depth == ColorDepth::none) return;
  for (std::string* erase : {&capabilities.clearToEndOfLine, &capabilities.eraseCharacters}) {
    if (setsPen(*erase)) erase->clear();
  }
  for (const std::string* fills :
       {&capabilities.clearToEnd, &capabilities.scrollForward, &capabilities.scrollForwardBy,
        &capabilities.deleteLine, &capabilities.deleteLines, &capabilities.insertLine,
        &capabilities.insertLines}) {
    if (setsPen(*fills)) capabilities.erasesInBackground = false;
  }
}

PenWriter::PenWriter(const TerminalCapabilities& capabilities)
    : attributesOff_(capabilities.attributesOff),
      setForeground_(capabilities.setForeground),
      setBackground_(capabilities.setBackground),
      hasColours_(capabilities.depth != ColorDepth::none) {
  // Attributes the terminal cannot show together with colour are as good as missing.
  const int refused = hasColours_ ? capabilities.attributesWithoutColour : 0;
  if ((refused & ncvBold) == 0) bold_ = capabilities.bold;
  if (!capabilities.blink.empty() && (refused & ncvBlink) == 0) {
    mark_ = capabilities.blink;
  } else if (!capabilities.reverse.empty() && (refused & ncvReverse) == 0) {
    mark_ = capabilities.reverse;
  }
  // Until the glyphs are known, the space is the one blank.
  blankBytes_[' '] = true;
  for (int colour = 0; colour < 16; ++colour) {
    foregrounds_[colour] = terminalColorsOf(capabilities.depth, colour, 0, capabilities.order);
  }
  for (int colour = 0; colour < 8; ++colour) {
    backgrounds_[colour] =
        terminalColorsOf(capabilities.depth, 0, colour, capabilities.order).background;
  }
}

void PenWriter::setGlyphs(const std::array<std::string, 256>& glyphs) {
  for (std::size_t byte = 0; byte < glyphs.size(); ++byte) blankBytes_[byte] = glyphs[byte] == " ";
}

ORVELIND_IDLE_PATH Pen PenWriter::penOf(const Cell& cell) const {
  if (blank(cell)) {
    // A blank shows its background and nothing else.
    int background = -1;
    if (hasColours_) {
      background =
          cell.background == defaultBackground ? defaultColour : backgrounds_[cell.background & 7];
    }
    return {anyColour, background, false, false};
  }
  const TerminalColors& foreground = foregrounds_[cell.foreground & 15];
  return {foreground.foreground, backgrounds_[cell.background & 7],
          foreground.bold && !bold_.empty(), cell.blink && !mark_.empty()};
}

ORVELIND_IDLE_PATH bool PenWriter::looksSame(const Cell& a, const Cell& b) const {
  const bool blankA = blank(a);
  if (blankA != blank(b)) return false;
  if (!blankA && a.byte != b.byte) return false;
  return penOf(a) == penOf(b);
}

ORVELIND_IDLE_PATH void PenWriter::setPen(std::string& out, SentPen& sent, const Pen& pen) const {
  const bool foregroundHolds = pen.foreground == anyColour || pen.foreground == sent.pen.foreground;
  if (sent.penKnown && foregroundHolds && pen.background == sent.pen.background &&
      pen.bold == sent.pen.bold && pen.blinkOrReverse == sent.pen.blinkOrReverse) {
    return;
  }
  changePen(out, sent, pen);
}

// A clock second keeps its pen.
ORVELIND_OFF_IDLE_PATH void PenWriter::changePen(std::string& out, SentPen& sent,
                                                 const Pen& pen) const {
  Pen& at = sent.pen;
  // Attributes are only ever switched off all at once, which may take the colours with them.
  if (!sent.penKnown || (at.bold && !pen.bold) || (at.blinkOrReverse && !pen.blinkOrReverse)) {
    out += attributesOff_;
    at = {unknownColour, unknownColour, false, false};
    sent.penKnown = true;
  }
  if (pen.bold && !at.bold) out += bold_;
  if (pen.blinkOrReverse && !at.blinkOrReverse) out += mark_;
  if (pen.foreground >= 0 && pen.foreground != at.foreground) {
    out += withParameters(setForeground_, pen.foreground);
    at.foreground = pen.foreground;
  }
  if (pen.background >= 0 && pen.background != at.background) {
    out += withParameters(setBackground_, pen.background);
  }
  at.background = pen.background;
  at.bold = pen.bold;
  at.blinkOrReverse = pen.blinkOrReverse;
}

void PenWriter::setEraseBackground(std::string& out, SentPen& sent, const Cell& blankCell) const {
  // An erase fills with the background alone: bold may stay on, blink and reverse may not.
  const Pen pen = penOf(blankCell);
  if (sent.penKnown && sent.pen.background == pen.background && !sent.pen.blinkOrReverse) return;
  setPen(out, sent, pen);
}

}  // namespace console::tty
