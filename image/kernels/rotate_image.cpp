// Rotation by 90 degrees: each source row becomes a destination column. The
// destination is written row by row inside square tiles, each destination row
// of a tile reading down one source column, so that the tile's source rows and
// destination rows both stay in the cache.
#include <cstddef>
#include <cstring>

#include "image/kernels/kernel_support.h"
#include "image/kernels/kernels.h"

namespace ixo::graphics {

namespace {

constexpr int kTile = 32;

// Copies count pixels, reading from a step apart and writing side by side: three
// colour bytes, or the whole pixel between 32-bit images.
template <int kSourceBytes, int kBytes>
void CopyColumn(uint8_t* to, const uint8_t* from, ptrdiff_t step, int count) {
  for (int i = 0; i < count; ++i, from += step, to += kBytes) {
    if constexpr (kSourceBytes == 4 && kBytes == 4) {
      std::memcpy(to, from, 4);
    } else {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
}

template <int kSourceBytes, int kBytes>
void Rotate(const Image& from, Image& destination, bool clockwise) {
  const int width = from.width();
  const int height = from.height();
  // Destination (c, r) is source (r, height - 1 - c) turning clockwise and
  // (width - 1 - r, c) the other way; what the destination cannot hold is left out.
  const int rows = std::min(width, destination.height());
  const int columns = std::min(height, destination.width());
  const ptrdiff_t step = clockwise ? -static_cast<ptrdiff_t>(from.stride()) : static_cast<ptrdiff_t>(from.stride());
  for (int tile_r = 0; tile_r < rows; tile_r += kTile) {
    for (int tile_c = 0; tile_c < columns; tile_c += kTile) {
      const int count = std::min(kTile, columns - tile_c);
      const int first_row = clockwise ? height - 1 - tile_c : tile_c;
      for (int r = tile_r; r < std::min(tile_r + kTile, rows); ++r) {
        const int x = clockwise ? r : width - 1 - r;
        CopyColumn<kSourceBytes, kBytes>(destination.row(r) + ptrdiff_t{tile_c} * kBytes,
                                         from.row(first_row) + ptrdiff_t{x} * kSourceBytes, step, count);
      }
    }
  }
}

}  // namespace

void RotateImage(Image& source, Image& destination, bool clockwise) {
  EnsureDirectColour(source);
  EnsureDirectColour(destination);
  kernel::ReadableSource from(source, destination);
  destination.GrowTo(from->height(), from->width());
  const bool wide_source = from->bytes_per_pixel() == 4, wide = destination.bytes_per_pixel() == 4;
  if (wide_source && wide) Rotate<4, 4>(*from, destination, clockwise);
  else if (wide_source) Rotate<4, 3>(*from, destination, clockwise);
  else if (wide) Rotate<3, 4>(*from, destination, clockwise);
  else Rotate<3, 3>(*from, destination, clockwise);
}

}  // namespace ixo::graphics
