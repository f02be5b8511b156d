#pragma once
// Marks a function that runs in every second the home screen sits idle. The compiler puts these
// side by side in the program's text, so a pass that wakes after a second asleep, its code gone
// cold, reaches it through a dozen pages of code instead of thirty.

#define ORVELIND_IDLE_PATH [[gnu::hot]]
