// The wordings, longest first; the first that fits is shown.

#include "console/size_notice.h"

#include <cstddef>

namespace console {

std::string sizeNotice(int columns, int rows, int neededRows) {
  const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
  const std::string needed = "80x" + std::to_string(neededRows);
  const std::string wordings[] = {
      "Please enlarge the terminal to at least " + needed + " (it is now " + size + ").",
      "Please enlarge to " + needed + " (now " + size + ").",
      "Please enlarge to " + needed + ".",
      "Enlarge to " + needed + ".",
      needed,
  };
  // At 30x24 with 25 rows needed, the wordings are 64, 36, 24, 17 and 5 characters long, so the
  // third is returned.
  for (const std::string& wording : wordings) {
    // A negative width must be ruled out before the cast, which would turn -1 into a huge size and
    // let the longest wording through. Bytes equal columns here because the wordings are plain
    // ASCII.
    if (columns >= 0 && wording.size() <= static_cast<std::size_t>(columns)) return wording;
  }
  return {};
}

}  // namespace console
