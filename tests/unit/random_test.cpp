// The generator: its steps, its seeding from a real's bit pattern and its picks, against the
// worked examples the program's behaviour is defined by.

#include "runtime/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "clock/timestamp.h"
#include "tests/support/simulated_clock.h"

namespace {

using runtime::RandomGenerator;

// The step multiplies the state by 16598013, adds 12820163 and keeps the low 24 bits. From 327680
// the product leaves 15794176, the sum is 28614339, and less 2^24 that is 11837123, the first row
// below.
TEST(RandomGenerator, StepsFromTheLoadValue) {
  struct Step {
    std::uint32_t state;
    float unit;
  };
  const std::vector<Step> steps = {{11837123, 0.7055475F},
                                   {8949370, 0.5334240F},
                                   {9722709, 0.5795186F},
                                   {4858052, 0.2895625F},
                                   {5065847, 0.3019480F}};
  RandomGenerator random;
  EXPECT_EQ(random.state(), 327680u);
  for (const Step& step : steps) {
    const float unit = random.nextUnitRandom();
    EXPECT_EQ(random.state(), step.state);
    EXPECT_NEAR(unit, step.unit, 1e-7);
    // Exact in single precision: the state over 2^24.
    EXPECT_EQ(unit, static_cast<float>(step.state) / 16777216.0F);
  }
}

// Seeding xors the top two 16-bit words of the seed's double pattern and puts the result in bits
// 8-23: for noon 22757 * 256 = 5825792. The low byte stays from the earlier state, so a seed alone
// does not fix the sequence.
TEST(RandomGenerator, SeedingReplacesBitsEightToTwentyThreeOnly) {
  struct Case {
    std::uint32_t before;
    double seed;
    std::uint32_t after;
  };
  const std::vector<Case> cases = {
      {327680, 43200.0, 5825792},                // noon: hi 16613 xor mid 6144 = 22757
      {327680 + 0xAB, 43200.0, 5825792 + 0xAB},  // the low byte carries over
      {0xFFFFFF, 0.0, 0xFF},                     // a zero pattern clears bits 8-23
  };
  for (const Case& c : cases) {
    RandomGenerator random;
    random.setState(c.before);
    random.seedRandom(c.seed);
    EXPECT_EQ(random.state(), c.after) << c.seed;
  }
}

TEST(RandomGenerator, PicksAfterTheNoonSeed) {
  struct Case {
    int n;
    std::vector<float> picks;
  };
  for (const Case& c : std::vector<Case>{{50, {28, 26, 5}}, {6, {4, 4, 1}}}) {
    RandomGenerator random;
    random.seedRandom(43200.0);
    std::vector<std::uint32_t> states;
    std::vector<float> picks;
    for (int i = 0; i < 3; ++i) {
      // A pick is the floor of unit * n + 1: state 9236419 gives a unit of 0.5505, so 28 for n =
      // 50 and 4 for n = 6. One pick takes one step whatever n is, which is why both cases share
      // their states.
      picks.push_back(random.pickOneTo(c.n));
      states.push_back(random.state());
    }
    EXPECT_EQ(states, (std::vector<std::uint32_t>{9236419, 8625018, 1520725}));
    EXPECT_EQ(picks, c.picks) << "n = " << c.n;
  }
}

// The state whose next step is `next`: the step inverted (the multiplier is odd).
std::uint32_t stateBefore(std::uint32_t next) {
  std::uint64_t inverse = 1;
  // Newton's iteration at least doubles the correct low bits on each pass, so 24 passes are more
  // than enough for 24 bits. The unsigned wrap does no harm because 2^24 divides 2^64.
  for (int i = 0; i < 24; ++i) inverse = inverse * (2 - 16598013ULL * inverse) % (1ULL << 24);
  return static_cast<std::uint32_t>((next + (1ULL << 24) - 12820163ULL) % (1ULL << 24) * inverse %
                                    (1ULL << 24));
}

// The extreme states bound the pick: 0 gives a unit of 0 and so 1, and 0xFFFFFF gives a unit just
// below 1 and so n, not n + 1.
TEST(RandomGenerator, PicksNeverLeaveOneToN) {
  for (const int n : {3, 6, 50}) {
    RandomGenerator lowest;
    lowest.setState(stateBefore(0));
    EXPECT_EQ(lowest.pickOneTo(n), 1.0F) << n;
    RandomGenerator highest;
    highest.setState(stateBefore(0xFFFFFF));
    EXPECT_EQ(highest.pickOneTo(n), static_cast<float>(n)) << n;
  }
}

TEST(RandomGenerator, SameSeedGivesTheSameSequenceOnlyWithTheSameLowByte) {
  RandomGenerator a, b, c;
  b.setState(a.state() + 7);
  c.setState(a.state() + 0x1200);  // differs only in bits the seed replaces
  for (RandomGenerator* r : {&a, &b, &c}) r->seedRandom(39597.37);
  EXPECT_EQ(a.state(), c.state());
  EXPECT_NE(a.state(), b.state());
  // Multiplying by 1000 keeps the two picks apart, so the sums are equal only when both picks are.
  EXPECT_NE(a.pickOneTo(50) * 1000 + a.pickOneTo(50), b.pickOneTo(50) * 1000 + b.pickOneTo(50));
}

TEST(SecondsSinceMidnight, CountsHundredthsInSinglePrecision) {
  struct Case {
    clocks::LocalDateTime time;
    float seconds;
  };
  const std::vector<Case> cases = {
      {{2026, 12, 22, 12, 0, 0, 0}, 43200.0F},
      {{2026, 12, 22, 0, 0, 0, 1}, 0.01F},
      {{2026, 12, 22, 10, 59, 57, 37}, 39597.37F},
      {{2026, 12, 22, 23, 59, 59, 99}, 86399.99F},
  };
  for (const Case& c : cases) {
    testing_support::SimulatedClock clock(c.time);
    EXPECT_EQ(clocks::secondsSinceMidnight(clock), c.seconds) << c.seconds;
  }
}

}  // namespace
