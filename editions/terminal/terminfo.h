#pragma once
// The terminal database (terminfo, libtinfo): the description of the terminal the program runs
// on, and of others by name. This is the only file that includes the database's header, whose
// capability macros would otherwise leak into every file that sees it.
//
// Rules:
//  - One description is current at a time (the library keeps it globally); Terminfo loads the
//    program's own and releases it once. Reading another terminal's strings loads that one for a
//    moment and makes the program's own current again afterwards.
//  - A capability the terminal lacks reads as empty (strings), false (flags) or -1 (numbers).
//  - Numbers are the description's own: lines and cols as written, not a size the library
//    would work out from the device or the environment.
//  - What goes to the terminal as it is has its padding marks ($<5>) taken out: only the
//    library's own output routine understands them, and the program writes its bytes itself.
//  - Parameterised strings are expanded by the library's formatter, which needs no terminal.

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editions/terminal/palette.h"

namespace console::tty {

// What the frame writer uses of a terminal's description: capability strings as the database
// gives them (parameterised ones with their % codes, padding marks taken out), empty where the
// terminal has none.
struct TerminalCapabilities {
  std::string cursorAddress;                  // cup: row, column
  std::string columnAddress;                  // hpa
  std::string rowAddress;                     // vpa
  std::string cursorHome;                     // home
  std::string carriageReturn;                 // cr
  std::string left, right, up, down;          // cub1 cuf1 cuu1 cud1
  std::string leftBy, rightBy, upBy, downBy;  // cub cuf cuu cud: n steps
  std::string clearScreen;                    // clear: also puts the cursor home
  std::string clearToEnd;                     // ed: from the cursor to the end of the screen
  std::string clearToEndOfLine;               // el
  std::string eraseCharacters;                // ech: n cells from the cursor, which stays
  std::string scrollRegion;                   // csr: top row, bottom row
  std::string scrollForward;                  // ind: at the region's bottom, its rows move up one
  std::string scrollForwardBy;                // indn: n rows
  std::string deleteLine, insertLine;         // dl1 il1
  std::string deleteLines, insertLines;       // dl il: n rows
  std::string insertCharacter;                // ich1, or ich with 1
  std::string enterInsert, exitInsert;        // smir rmir
  std::string attributesOff;                  // sgr0
  std::string coloursOff;                     // op
  std::string bold, blink, reverse;
  std::string setForeground, setBackground;  // setaf setab, or setf setb where those are missing
  bool autoMargins = false;                  // am
  bool lastColumnHolds = false;              // xenl: the cursor waits after the last column
  bool movesKeepAttributes = false;          // msgr: moving with attributes on is safe
  bool erasesInBackground = false;           // bce: erased cells take the pen's background
  std::string hideCursor;                    // civis
  bool cursorHides = false;                  // civis exists
  int attributesWithoutColour = 0;           // ncv: the attributes colour cannot be combined with
  ColorDepth depth = ColorDepth::none;
  ColorOrder order = ColorOrder::standard;
};

// The ncv bits of the attributes the frame writer uses.
inline constexpr int ncvReverse = 1 << 2;
inline constexpr int ncvBlink = 1 << 3;
inline constexpr int ncvBold = 1 << 5;

// A description as the capabilities are read from it: strings (padding marks taken out, empty
// where missing), flags, and numbers (-1 where missing).
struct DescriptionReader {
  std::function<std::string(const char*)> string;
  std::function<bool(const char*)> flag;
  std::function<int(const char*)> number;
};

// What the frame writer uses of a description, however it is read.
TerminalCapabilities capabilitiesOf(const DescriptionReader& read);

// The description of the program's own terminal.
class Terminfo {
 public:
  Terminfo() = default;
  ~Terminfo() { release(); }
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;

  // Loads the description of the terminal on fd, as $TERM names it; false when the database has
  // none.
  bool load(int fd);
  // Frees the description. Safe to call more than once.
  void release();

  // A string as the database gives it, padding marks and all (key strings have none).
  std::string string(const std::string& name) const;
  // The named strings one after the other, padding marks taken out: bytes to send as they are.
  std::string sequence(std::initializer_list<const char*> names) const;
  int number(const std::string& name) const;
  TerminalCapabilities capabilities() const;

 private:
  bool loaded_ = false;
};

// A parameterised string with its parameters put in; empty when the format is.
std::string withParameters(const std::string& format, int first);
std::string withParameters(const std::string& format, int first, int second);

// Another terminal's description read by name, without starting that terminal: the named
// strings it has (those it lacks are left out), or nothing when the database has no such
// terminal. For looking at terminals other than the one the program runs on (the key tables are
// tested over every description on the machine this way).
std::optional<std::map<std::string, std::string>> terminfoStrings(
    const std::string& term, const std::vector<std::string>& names);

// Another terminal's capabilities for the frame writer, read by name in the same way.
std::optional<TerminalCapabilities> terminfoCapabilities(const std::string& term);

}  // namespace console::tty
