#include "tests/support/program_session.h"

namespace testing_support {

std::string programPath() { return ORVELIND_BINARY; }

PtyOptions programOptions() {
  PtyOptions options;
  options.argv = {programPath()};
  return options;
}

}  // namespace testing_support
