// The floor of an idle second, for the bench to set beside the program: a process that does
// nothing but what a seconds clock cannot do without, one rest on its terminal and a pipe until
// the next whole second of the system clock, then one write of two bytes (a step back and a
// digit). What it costs is the kernel's wake-up, poll and terminal write; what the program
// costs above it is its own. Like the program's, its rest ends at a moment of its own past the
// second (0.2 to 1.2 ms, from the process id), out of the crowd that wakes at the second itself.

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

int main() {
  int wake[2];
  if (pipe(wake) != 0) return 1;
  const std::int64_t past = (200 + static_cast<std::int64_t>(getpid()) * 7919 % 1000) * 1000;
  char digit = '0';
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t rest = 1'000'000'000L - now.tv_nsec + past;
    const timespec restFor{rest / 1'000'000'000L, rest % 1'000'000'000L};
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wake[0], POLLIN, 0}};
    // A key ends it.
    if (ppoll(watched, 2, &restFor, nullptr) > 0) return 0;
    digit = digit == '9' ? '0' : static_cast<char>(digit + 1);
    const char bytes[2] = {'\b', digit};
    if (write(STDOUT_FILENO, bytes, 2) != 2) return 1;
  }
}
