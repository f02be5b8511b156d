#include "runtime/random.h"

#include <cstring>

#include "runtime/rounding.h"

namespace runtime {

namespace {
constexpr std::uint32_t multiplier = 16598013;
constexpr std::uint32_t increment = 12820163;
}  // namespace

void RandomGenerator::seedRandom(double seed) {
  // The seed's bytes as an integer (memcpy: the web edition's standard library lacks bit_cast).
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  const auto hi = static_cast<std::uint32_t>(bits >> 48) & 0xFFFFu;
  const auto mid = static_cast<std::uint32_t>(bits >> 32) & 0xFFFFu;
  state_ = (state_ & 0xFFu) | ((hi ^ mid) << 8);
}

float RandomGenerator::nextUnitRandom() {
  // 64-bit arithmetic: the product of two 24-bit numbers does not fit in 32 bits.
  state_ = static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(state_) * multiplier + increment) % modulus);
  return static_cast<float>(state_) / static_cast<float>(modulus);
}

float RandomGenerator::pickOneTo(int n) {
  // The product is formed in double precision, where it is exact.
  const double scaled = static_cast<double>(nextUnitRandom()) * n + 1.0;
  return static_cast<float>(floorOf(scaled));
}

}  // namespace runtime
