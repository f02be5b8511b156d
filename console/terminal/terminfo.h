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
//  - What goes to the terminal as it is has its padding marks ($<5>) taken out: only the
//    library's own output routine understands them, and the program writes its bytes itself.
//  - Parameterised strings are expanded by the library's formatter, which needs no terminal.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal/palette.h"

namespace console {

// What the frame writer uses of a terminal's description: capability strings as the database
// gives them (parameterised ones with their % codes, padding marks taken out), empty where the
// terminal has none.
struct TerminalCapabilities {
  std::string cursorAddress;  // cup: row, column
  std::string columnAddress;  // hpa
  std::string rowAddress;     // vpa
  std::string cursorHome;     // home
  std::string carriageReturn; // cr
  std::string left, right, up, down;                  // cub1 cuf1 cuu1 cud1
  std::string leftBy, rightBy, upBy, downBy;          // cub cuf cuu cud: n steps
  std::string clearScreen;    // clear: also puts the cursor home
  std::string clearToEnd;     // ed, where clear is missing
  std::string attributesOff;  // sgr0
  std::string coloursOff;     // op
  std::string bold, blink, reverse;
  std::string setForeground, setBackground;  // setaf setab
  bool autoMargins = false;                  // am
  bool lastColumnHolds = false;              // xenl: the cursor waits after the last column
  bool movesKeepAttributes = false;          // msgr: moving with attributes on is safe
  ColorDepth depth = ColorDepth::none;
};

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

}  // namespace console
