#pragma once
// The program's one source of chance: a 24-bit linear congruential generator,
// state := (state * 16598013 + 12820163) mod 2^24, loaded with 327680.
//
// Rules:
//  - Each draw advances the state by exactly one step; nothing but a draw or a seeding changes it.
//  - Seeding replaces bits 8-23 with the two upper 16-bit words of the seed's binary64 pattern
//    XORed together and keeps bits 0-7, so a restart's reseeding carries the low byte over.
//  - pickOneTo(n) is floor(state * n / 2^24) + 1: every value 1..n, never 0 or n + 1.

#include <cstdint>

namespace runtime {

class RandomGenerator {
 public:
  static constexpr std::uint32_t loadValue = 327680;
  static constexpr std::uint32_t modulus = 1u << 24;

  std::uint32_t state() const { return state_; }
  void setState(std::uint32_t state) { state_ = state % modulus; }

  // Bits 8-23 from the seed's bit pattern; no number is drawn.
  void seedRandom(double seed);
  // state / 2^24 after one step, from 0 to 1 - 2^-24 (exact in single precision).
  float nextUnitRandom();
  // A whole value from 1 to n, as a real.
  float pickOneTo(int n);

 private:
  std::uint32_t state_ = loadValue;
};

}  // namespace runtime
