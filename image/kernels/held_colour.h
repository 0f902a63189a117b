// Mode 2 of the blended copy over rows: every (cycle length + 1)-th pixel takes
// the blend of itself with its source pixel, and that colour is held over the
// pixels up to the next one. The counter and the held colour carry on from row
// to row; before the first blend the held colour is black.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ixo::graphics::kernel {

class HeldColour {
 public:
  HeldColour(int cycle_length, int bytes) : cycle_length_(cycle_length), bytes_(bytes) {}

  // Writes count pixels; blended holds each pixel already blended with its
  // source, and 32 readable bytes past its last pixel.
  void Row(uint8_t* to, const uint8_t* blended, size_t count);

 private:
  // Pixel i of a row of count pixels.
  void Step(uint8_t* to, const uint8_t* blended, size_t i, size_t count);

  int cycle_length_;
  int bytes_;
  int counter_ = 0;
  uint32_t held_ = 0;  // blue, green and red from the low byte up
};

}  // namespace ixo::graphics::kernel
