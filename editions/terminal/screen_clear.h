#pragma once
// Clearing the terminal's screen without resetting the terminal behind the program's back.
//
// Rules:
//  - A full reset is ESC c standing alone: at the end of a sequence or before another escape. It
//    shows the cursor and drops the scroll region. The terminals whose own commands begin with
//    ESC c follow it with more, and those are no reset.
//  - An erase that resets (to the end of the line, n cells, to the end of the screen) is not used.
//  - A clear that resets gives way to home and erase to the end; where the description has no
//    such erase the clear stays, followed by the description's civis, and after it the scroll
//    region is the whole screen.
//  - The screen is cleared with the cursor home by the description's clear, or by the move to the
//    first cell and the erase to the end.
// Pure: the answers depend only on the capabilities; no I/O.

#include <string>

#include "editions/terminal/terminfo.h"

namespace console::tty {

// Whether `sequence` holds a full reset of the terminal.
bool resetsTerminal(const std::string& sequence);

// Takes out the erases that reset the terminal, and puts the clear in a form that does not where
// the description can; true where the clear left is still a full reset (then hiding the cursor).
bool removeTerminalResets(TerminalCapabilities& capabilities);

// The screen cleared and the cursor on its first cell.
std::string clearedHome(const TerminalCapabilities& capabilities);

}  // namespace console::tty
