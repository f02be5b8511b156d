// What the home screen costs while it waits: one pass of its loop, and the clock rewrite that
// every pass does, on simulated time so only the program's own work is measured.

#include <benchmark/benchmark.h>

#include "console/screen.h"
#include "tests/support/program_run.h"

namespace {

// A simulated minute of the idle home screen: one pass and one frame a second, 60 of each.
void homeScreenMinute(benchmark::State& state) {
  std::int64_t passes = 0;
  for (auto _ : state) {
    testing_support::ProgramRun run({2026, 12, 22, 10, 59, 57, 0});
    run.terminal.wait(60);
    benchmark::DoNotOptimize(run.run());
    passes += 60;
  }
  state.counters["passes/s"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}
BENCHMARK(homeScreenMinute)->Unit(benchmark::kMillisecond);

// The clock text written again over itself: the common case, which must not mark the row.
void unchangedClockRewrite(benchmark::State& state) {
  console::Screen screen;
  screen.takeChanges();
  for (auto _ : state) {
    screen.setCursor(4, 58);
    screen.printLine("10:59:57 AM");
    benchmark::DoNotOptimize(screen.changedRows());
  }
}
BENCHMARK(unchangedClockRewrite);

}  // namespace
