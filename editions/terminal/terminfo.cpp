// Reading the terminal database. Its header names every capability as a macro (columns, lines,
// bell, ...), so the names used here keep clear of them.

#include "editions/terminal/terminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#define NCURSES_NOMACROS
#if __has_include(<ncursesw/term.h>)
#include <ncursesw/curses.h>  // use_env
#include <ncursesw/term.h>
#else
#include <curses.h>  // use_env
#include <term.h>
#endif

namespace console::tty {
namespace {

// A string of the current description, or empty when it has none. The library's functions take
// the name as a writable string.
std::string currentString(const std::string& name) {
  std::string capName(name);
  const char* value = tigetstr(capName.data());
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool currentFlag(const char* name) {
  std::string capName(name);
  return tigetflag(capName.data()) > 0;
}

int currentNumber(const std::string& name) {
  std::string capName(name);
  const int value = tigetnum(capName.data());
  return value >= 0 ? value : -1;
}

// A string without its padding marks ($<5>), which only tputs understands.
std::string withoutPadding(std::string text) {
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    const std::size_t close = text.find('>', at);
    if (close == std::string::npos) break;
    text.erase(at, close - at + 1);
  }
  return text;
}

}  // namespace

bool Terminfo::load(int fd) {
  // The description's own lines and cols, not the library's idea of the size: the terminal
  // asks the device itself, and at each resize.
  use_env(FALSE);
  int setupError = 0;
  loaded_ = setupterm(nullptr, fd, &setupError) == 0;
  return loaded_;
}

void Terminfo::release() {
  if (!loaded_) return;
  del_curterm(cur_term);
  loaded_ = false;
}

std::string Terminfo::string(const std::string& name) const {
  return currentString(name);
}

std::string Terminfo::sequence(std::initializer_list<const char*> names) const {
  std::string text;
  for (const char* name : names) text += currentString(name);
  return withoutPadding(text);
}

int Terminfo::number(const std::string& name) const {
  return currentNumber(name);
}

TerminalCapabilities Terminfo::capabilities() const {
  return capabilitiesOf({[this](const char* name) { return sequence({name}); },
                         [](const char* name) { return currentFlag(name); },
                         [](const char* name) { return currentNumber(name); }});
}

TerminalCapabilities capabilitiesOf(const DescriptionReader& read) {
  const auto& cap = read.string;
  const auto& flag = read.flag;
  const auto& number = read.number;
  TerminalCapabilities caps;
  caps.cursorAddress = cap("cup");
  caps.columnAddress = cap("hpa");
  caps.rowAddress = cap("vpa");
  caps.cursorHome = cap("home");
  caps.carriageReturn = cap("cr");
  caps.left = cap("cub1");
  caps.right = cap("cuf1");
  caps.up = cap("cuu1");
  caps.down = cap("cud1");
  caps.leftBy = cap("cub");
  caps.rightBy = cap("cuf");
  caps.upBy = cap("cuu");
  caps.downBy = cap("cud");
  caps.clearScreen = cap("clear");
  caps.clearToEnd = cap("ed");
  caps.clearToEndOfLine = cap("el");
  caps.eraseCharacters = cap("ech");
  caps.scrollRegion = cap("csr");
  caps.scrollForward = cap("ind");
  caps.scrollForwardBy = cap("indn");
  caps.deleteLine = cap("dl1");
  caps.insertLine = cap("il1");
  caps.deleteLines = cap("dl");
  caps.insertLines = cap("il");
  caps.insertCharacter = cap("ich1");
  if (caps.insertCharacter.empty()) caps.insertCharacter = withParameters(cap("ich"), 1);
  caps.enterInsert = cap("smir");
  caps.exitInsert = cap("rmir");
  caps.attributesOff = cap("sgr0");
  caps.coloursOff = cap("op");
  caps.bold = cap("bold");
  caps.blink = cap("blink");
  caps.reverse = cap("rev");
  caps.setForeground = cap("setaf");
  caps.setBackground = cap("setab");
  if (caps.setForeground.empty() || caps.setBackground.empty()) {
    // The older pair numbers the colours in the PC's own order.
    caps.setForeground = cap("setf");
    caps.setBackground = cap("setb");
    caps.order = ColorOrder::pc;
  }
  caps.autoMargins = flag("am");
  caps.lastColumnHolds = flag("xenl");
  caps.movesKeepAttributes = flag("msgr");
  caps.erasesInBackground = flag("bce");
  caps.hideCursor = cap("civis");
  caps.cursorHides = !caps.hideCursor.empty();
  caps.attributesWithoutColour = std::max(number("ncv"), 0);
  // A terminal without a way to set both colours shows none. Direct colour is said by the RGB
  // capability (a flag, or a number of bits) or by a colour count of 2^24.
  if (caps.setForeground.empty() || caps.setBackground.empty()) {
    caps.setForeground.clear();
    caps.setBackground.clear();
    caps.depth = ColorDepth::none;
  } else {
    const int colors = number("colors");
    caps.depth = flag("RGB") || number("RGB") > 0 || !cap("RGB").empty() ? ColorDepth::direct
                                                                         : colorDepthOf(colors);
  }
  return caps;
}

std::string withParameters(const std::string& format, int first) {
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), first);
  return text == nullptr ? std::string() : std::string(text);
}

std::string withParameters(const std::string& format, int first, int second) {
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), first, second);
  return text == nullptr ? std::string() : std::string(text);
}

namespace {

// What `read` finds in another terminal's description, made current for the moment; nothing when
// the database has no such terminal. The program's own description is current again afterwards.
template <typename Read>
auto fromDescriptionOf(const std::string& term, Read read) -> std::optional<decltype(read())> {
  TERMINAL* const previous = cur_term;
  // The description's size is not wanted; a descriptor that is no terminal keeps setupterm from
  // asking one.
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  const int result = setupterm(term.c_str(), fd, &error);
  if (fd >= 0) close(fd);
  if (result != 0) {
    set_curterm(previous);
    return std::nullopt;
  }
  auto value = read();
  del_curterm(cur_term);
  set_curterm(previous);
  return value;
}

}  // namespace

std::optional<std::map<std::string, std::string>> terminfoStrings(
    const std::string& term, const std::vector<std::string>& names) {
  return fromDescriptionOf(term, [&names] {
    std::map<std::string, std::string> strings;
    for (const std::string& name : names) {
      std::string value = currentString(name);
      if (!value.empty()) strings.emplace(name, std::move(value));
    }
    return strings;
  });
}

std::optional<TerminalCapabilities> terminfoCapabilities(const std::string& term) {
  return fromDescriptionOf(term, [] { return Terminfo().capabilities(); });
}

}  // namespace console::tty
