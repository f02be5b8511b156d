// Loaded into the real program by the end-to-end tests (LD_PRELOAD) to set its wall clock: the
// calendar clock's first reading is ORVELIND_TEST_CLOCK_START (seconds since 1970, UTC, with up
// to nine decimals) and it runs on at the real rate from there; the steady clock is left alone.
// So a test can start the program in December 2078 or in 1752 without touching the machine's
// clock, or at a chosen hundredth of a second.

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

constexpr long long nanosecondsPerSecond = 1'000'000'000;

// "1798228800.25" as nanoseconds since 1970: the whole seconds, then each decimal in its place.
long long nanosecondsOf(const char* text) {
  char* rest = nullptr;
  const long long seconds = std::strtoll(text, &rest, 10);
  long long fraction = 0;
  if (*rest == '.') {
    long long place = nanosecondsPerSecond / 10;
    for (++rest; *rest >= '0' && *rest <= '9' && place > 0; ++rest, place /= 10) {
      fraction += (*rest - '0') * place;
    }
  }
  return seconds * nanosecondsPerSecond + (seconds < 0 ? -fraction : fraction);
}

// Nanoseconds to add to the real calendar clock; fixed at the first reading.
long long shift() {
  static const long long value = [] {
    const char* start = std::getenv("ORVELIND_TEST_CLOCK_START");
    if (start == nullptr) return 0LL;
    timespec now{};
    realClockGettime()(CLOCK_REALTIME, &now);
    return nanosecondsOf(start) -
           (static_cast<long long>(now.tv_sec) * nanosecondsPerSecond + now.tv_nsec);
  }();
  return value;
}

}  // namespace

extern "C" int clock_gettime(clockid_t id, timespec* ts) {
  const int result = realClockGettime()(id, ts);
  if (result == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE)) {
    const long long shifted =
        static_cast<long long>(ts->tv_sec) * nanosecondsPerSecond + ts->tv_nsec + shift();
    // Floor division, so a moment before 1970 keeps tv_nsec in 0-999,999,999.
    long long seconds = shifted / nanosecondsPerSecond;
    long long nanoseconds = shifted % nanosecondsPerSecond;
    if (nanoseconds < 0) {
      --seconds;
      nanoseconds += nanosecondsPerSecond;
    }
    ts->tv_sec = static_cast<time_t>(seconds);
    ts->tv_nsec = static_cast<long>(nanoseconds);
  }
  return result;
}

extern "C" time_t time(time_t* out) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (out != nullptr) *out = now.tv_sec;
  return now.tv_sec;
}
