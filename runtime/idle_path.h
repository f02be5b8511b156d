#pragma once
// Marks a function that runs in every second the home screen sits idle. The compiler puts these
// side by side in the program's text, so a pass that wakes after a second asleep, its code gone
// cold, reaches it through as few pages of code as it can.
#define ORVELIND_IDLE_PATH [[gnu::hot]]

// Marks a function an idle second never calls, split out of an idle one: the frames of other
// screens, the rare turns of a clock second, errors. The compiler keeps it away from the idle
// code and takes the branches that lead to it as rare, so the idle code stays close together.
#define ORVELIND_OFF_IDLE_PATH [[gnu::cold]]
