// Tinted fill: opacities from 1 to 100 blend each row as a run of bytes; for the
// others the result of each channel depends only on its old value, so each
// channel is one 256-entry table and a pixel is three look-ups.
#include <array>
#include <vector>

#include "image/kernels/byte_blend.h"
#include "image/kernels/kernel_support.h"
#include "image/kernels/kernels.h"

namespace ixo::graphics {

void TintedFill(Image& image, int x, int y, int width, int height, uint32_t colour, int opacity) {
  if (image.width() < x || image.height() < y) return;
  EnsureDirectColour(image);
  // A rectangle starting left of or above the image is moved to its edge whole,
  // keeping its size; what passes the right or bottom edge is cut off.
  const int64_t left = std::max(x, 0), top = std::max(y, 0);
  int64_t right = left + width, bottom = top + height;
  right = std::min<int64_t>(right, image.width());
  bottom = std::min<int64_t>(bottom, image.height());
  if (left >= right || top >= bottom) return;

  const int bytes = image.bytes_per_pixel();
  if (opacity >= 1 && opacity <= 100) {
    // The colour repeated along the span blends into each row as one run of
    // bytes; the fourth byte of 32-bit pixels has opacity 0 and stays.
    const size_t span = static_cast<size_t>(right - left) * bytes;
    std::vector<uint8_t> pattern(span);
    for (size_t i = 0; i < span; i += bytes)
      for (int k = 0; k < 3; ++k) pattern[i + k] = kernel::ChannelOf(colour, k);
    const uint8_t opacities[4] = {static_cast<uint8_t>(opacity), static_cast<uint8_t>(opacity),
                                  static_cast<uint8_t>(opacity), 0};
    for (int64_t row = top; row < bottom; ++row) {
      uint8_t* pixels = image.row(static_cast<int>(row)) + left * bytes;
      if (bytes == 3) kernel::BlendBytes(pixels, pattern.data(), span, opacity);
      else kernel::BlendPixels32(pixels, pattern.data(), opacities, span);
    }
    return;
  }

  std::array<std::array<uint8_t, 256>, 3> tables;
  for (int k = 0; k < 3; ++k) {
    const int target = kernel::ChannelOf(colour, k);
    for (int value = 0; value < 256; ++value)
      tables[k][value] = static_cast<uint8_t>(value + int64_t{opacity} * (target - value) / 100);
  }
  for (int64_t row = top; row < bottom; ++row) {
    uint8_t* pixel = image.row(static_cast<int>(row)) + left * bytes;
    for (int64_t column = left; column < right; ++column, pixel += bytes) {
      pixel[0] = tables[0][pixel[0]];
      pixel[1] = tables[1][pixel[1]];
      pixel[2] = tables[2][pixel[2]];
    }
  }
}

}  // namespace ixo::graphics
