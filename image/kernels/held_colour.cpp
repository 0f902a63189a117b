// Pixels are written as whole words: a 24-bit pixel as four bytes whose last the
// next pixel overwrites (the row's last pixel as three), a 32-bit pixel with its
// own fourth byte put back.
#include "image/kernels/held_colour.h"

#include <cstring>

namespace ixo::graphics::kernel {

namespace {

inline uint32_t Load(const uint8_t* at) {
  uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

inline void Store(uint8_t* at, uint32_t word) { std::memcpy(at, &word, 4); }

}  // namespace

void HeldColour::Row(uint8_t* to, const uint8_t* blended, size_t count) {
  if (count == 0) return;
  uint32_t held = held_;
  int counter = counter_;
  // The counter steps once a pixel and starts again past the cycle length, where the held colour changes.
  auto step = [&](size_t i) {
    if (counter >= cycle_length_) {
      counter = 0;
      held = Load(blended + i * bytes_) & 0x00FFFFFF;
    } else {
      ++counter;
    }
  };
  if (bytes_ == 3) {
    for (size_t i = 0; i + 1 < count; ++i) {
      step(i);
      Store(to + 3 * i, held);
    }
    step(count - 1);
    std::memcpy(to + 3 * (count - 1), &held, 3);  // little-endian: the low three bytes
  } else {
    for (size_t i = 0; i < count; ++i) {
      step(i);
      Store(to + 4 * i, (Load(to + 4 * i) & 0xFF000000) | held);
    }
  }
  held_ = held;
  counter_ = counter;
}

}  // namespace ixo::graphics::kernel
