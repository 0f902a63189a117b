// The one source of pseudo-random numbers for tests and benchmarks. A seed gives
// the same sequence with every compiler and standard library (the distributions
// of <random> differ between them), so a case found once can be replayed
// anywhere and a checksum over random cases can be pinned.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ixo::testing_support {

class SeededRandom {
 public:
  explicit SeededRandom(uint32_t seed) : state_(seed) {}

  // 24 bits: the high bits of a linear congruential step (its low bits repeat
  // with short periods and are thrown away).
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }

  // A number from low to high, both included (high - low below 2^24).
  int Between(int low, int high) {
    const uint64_t range = static_cast<uint64_t>(int64_t{high} - low + 1);
    return low + static_cast<int>((uint64_t{Next()} * range) >> 24);
  }

  // A number from 0 to count - 1.
  size_t Below(size_t count) { return count == 0 ? 0 : static_cast<size_t>(Between(0, static_cast<int>(count) - 1)); }

  uint8_t Byte() { return static_cast<uint8_t>(Next()); }

 private:
  uint32_t state_;
};

}  // namespace ixo::testing_support
