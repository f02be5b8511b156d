// Reading another terminal's description: setupterm() loads it as the current one for a moment;
// the program's own terminal, if any, is current again afterwards.

#include "console/terminal/terminfo_entry.h"

#include <fcntl.h>
#include <unistd.h>

#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#else
#include <curses.h>
#include <term.h>
#endif

namespace console {

std::optional<std::map<std::string, std::string>> terminfoStrings(
    const std::string& term, const std::vector<std::string>& names) {
  TERMINAL* const previous = cur_term;
  // The description's size is not wanted; a descriptor that is no terminal keeps setupterm from
  // asking one.
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  const int result = setupterm(term.c_str(), fd, &error);
  if (fd >= 0) close(fd);
  if (result != OK) {
    set_curterm(previous);
    return std::nullopt;
  }
  std::map<std::string, std::string> strings;
  for (const std::string& name : names) {
    std::string capName = name;
    const char* value = tigetstr(capName.data());
    if (value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0') {
      strings.emplace(name, value);
    }
  }
  del_curterm(cur_term);
  set_curterm(previous);
  return strings;
}

}  // namespace console
