#pragma once
// The real program, as the end-to-end tests and the terminal bench start it under a
// pseudo-terminal: the one place that knows where the build put it.

#include <string>

#include "tests/support/pty_harness.h"

namespace testing_support {

// The path of the program just built.
std::string programPath();
// Options that start the program with no arguments, at 80x25; a test adds what it varies.
PtyOptions programOptions();

}  // namespace testing_support
