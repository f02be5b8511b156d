#pragma once
// The quiz that F4 opens: a capital centred on row 8 above three numbered states drawn at random,
// a five-second wait that any key ends, then the right state blinking for two more such waits;
// up to fifty questions. 4 read after a question, or the end of the fiftieth, restarts the
// program. It shows the answer but judges nothing and keeps no score. Never returns.

#include "context/context.h"

namespace features {

[[noreturn]] void CapitalQuiz(context::Context& ctx);

}  // namespace features
