// The wordings, longest first; the first that fits is shown.

#include "console/terminal/size_notice.h"

#include <cstddef>

namespace console {

// Picks the notice by width alone; the row count only appears in the text.
std::string sizeNotice(int columns, int rows) {
  const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
  const std::string wordings[] = {
      "Please enlarge the terminal to at least 80x25 (it is now " + size + ").",
      "Please enlarge to 80x25 (now " + size + ").",
      "Please enlarge to 80x25.",
      "Enlarge to 80x25.",
      "80x25",
  };
  for (const std::string& wording : wordings) {
    // Without the sign check, a negative width would cast to a huge value and pass. At 30x10 the
    // second wording needs 36 columns, so the 24-character third is returned.
    if (columns >= 0 && wording.size() <= static_cast<std::size_t>(columns)) return wording;
  }
  return {};
}

}  // namespace console
