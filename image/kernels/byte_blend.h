// The blend every opacity kernel is made of, d + (s - d) × opacity / 100 with
// the division truncating toward zero, over a run of bytes at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ixo::graphics::kernel {

// Blends n bytes of source into destination in place, for an opacity from 1 to
// 100 (other opacities have no vector form: the caller uses its tables).
void BlendBytes(uint8_t* destination, const uint8_t* source, size_t n, int opacity);

// The same with an opacity for each byte, from 0 (the byte stays) to 100: one
// per channel repeated along a row, 0 on the fourth byte of 32-bit pixels.
void BlendBytesWeighted(uint8_t* destination, const uint8_t* source, const uint8_t* opacities, size_t n);

// The same for n bytes of 32-bit pixels with one opacity per byte of a pixel,
// repeated along the run (n a multiple of 4).
void BlendPixels32(uint8_t* destination, const uint8_t* source, const uint8_t opacities[4], size_t n);

}  // namespace ixo::graphics::kernel
