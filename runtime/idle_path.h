#pragma once
// Marks a function that runs, out of line, in every second the home screen sits idle. The
// compiler puts these side by side in the program's text, so a pass that wakes after a second
// asleep, its code gone cold, reaches it through as few pages of code as it can. A mark stays
// only where taking it out measures a page more for the pass (doc/performance.md lists them).
#ifndef ORVELIND_IDLE_PATH
#define ORVELIND_IDLE_PATH [[gnu::hot]]
#endif

// Marks a function an idle second never calls, split out of an idle one: the frames of other
// screens, the rare turns of a clock second. The compiler keeps it away from the idle code and
// takes the branches that lead to it as rare, so the idle code stays close together.
// Both marks can be defined empty on the compiler's command line, to weigh a build without them.
#ifndef ORVELIND_OFF_IDLE_PATH
#define ORVELIND_OFF_IDLE_PATH [[gnu::cold]]
#endif
