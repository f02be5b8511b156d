// The floor of an idle second, for the bench to set beside the program: a process that does
// nothing but what a seconds clock cannot do without, one rest on its terminal and a pipe until
// the next whole second of the system clock, then one write of two bytes (a step back and a
// digit). What it costs is the kernel's wake-up, poll and terminal write; what the program
// costs above it is its own.

#include <poll.h>
#include <time.h>
#include <unistd.h>

int main() {
  int wake[2];
  if (pipe(wake) != 0) return 1;
  char digit = '0';
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const timespec rest{0, 1'000'000'000L - now.tv_nsec};
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wake[0], POLLIN, 0}};
    // A key ends it.
    if (ppoll(watched, 2, &rest, nullptr) > 0) return 0;
    digit = digit == '9' ? '0' : static_cast<char>(digit + 1);
    const char bytes[2] = {'\b', digit};
    if (write(STDOUT_FILENO, bytes, 2) != 2) return 1;
  }
}
