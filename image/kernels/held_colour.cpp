#include "image/kernels/held_colour.h"

#include <algorithm>

namespace ixo::graphics::kernel {

void HeldColour::Hold(uint8_t* to, size_t count) const {
  for (size_t i = 0; i < count; ++i, to += bytes_) {
    to[0] = held_[0];
    to[1] = held_[1];
    to[2] = held_[2];
  }
}

void HeldColour::Row(uint8_t* to, const uint8_t* blended, size_t count) {
  size_t i = 0;
  while (i < count) {
    // The counter steps once a pixel and a new colour comes when it passes the cycle length.
    const size_t kept = counter_ < cycle_length_ ? std::min<size_t>(cycle_length_ - counter_, count - i) : 0;
    Hold(to + i * bytes_, kept);
    counter_ += static_cast<int>(kept);
    i += kept;
    if (i == count) break;
    counter_ = 0;
    const uint8_t* pixel = blended + i * bytes_;
    held_[0] = pixel[0];
    held_[1] = pixel[1];
    held_[2] = pixel[2];
    Hold(to + i * bytes_, 1);
    ++i;
  }
}

}  // namespace ixo::graphics::kernel
