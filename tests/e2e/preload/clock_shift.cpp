// Loaded into the real program by the end-to-end tests (LD_PRELOAD) to set its wall clock: the
// calendar clock starts at ORVELIND_TEST_CLOCK_START (seconds since 1970, UTC) and runs on at the
// real rate from there; the steady clock is left alone. So a test can start the program in
// December 2078 or in 1752 without touching the machine's clock.

#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdlib>

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);

ClockGettime realClockGettime() {
  static const auto real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real;
}

// Seconds to add to the real calendar clock; fixed at the first reading.
long long shift() {
  static const long long value = [] {
    const char* start = std::getenv("ORVELIND_TEST_CLOCK_START");
    if (start == nullptr) return 0LL;
    timespec now{};
    realClockGettime()(CLOCK_REALTIME, &now);
    return std::strtoll(start, nullptr, 10) - static_cast<long long>(now.tv_sec);
  }();
  return value;
}

}  // namespace

extern "C" int clock_gettime(clockid_t id, timespec* ts) {
  const int result = realClockGettime()(id, ts);
  if (result == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE)) {
    ts->tv_sec += static_cast<time_t>(shift());
  }
  return result;
}

extern "C" time_t time(time_t* out) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (out != nullptr) *out = now.tv_sec;
  return now.tv_sec;
}
