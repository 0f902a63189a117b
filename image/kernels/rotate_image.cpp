// Rotation by 90 degrees: each source row becomes a destination column. The
// destination is written row by row inside square tiles, each destination row
// of a tile reading down one source column, so that the tile's source rows and
// destination rows both stay in the cache.
#include <cstddef>
#include <cstring>
#include <utility>

#include "image/kernels/kernel_support.h"
#include "image/kernels/kernels.h"
#include "image/kernels/vector_unit.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__)
// Four destination rows of four 32-bit pixels from four source rows a step
// apart: a 4×4 transpose, the rows taken in reverse when turning anticlockwise
// (the source pixels then run right to left along the destination column).
void TurnBlock(uint8_t* to, size_t stride, const uint8_t* from, ptrdiff_t step, bool clockwise) {
  __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(from));
  __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(from + step));
  __m128 c = _mm_loadu_ps(reinterpret_cast<const float*>(from + 2 * step));
  __m128 d = _mm_loadu_ps(reinterpret_cast<const float*>(from + 3 * step));
  _MM_TRANSPOSE4_PS(a, b, c, d);
  if (!clockwise) {
    std::swap(a, d);
    std::swap(b, c);
  }
  _mm_storeu_ps(reinterpret_cast<float*>(to), a);
  _mm_storeu_ps(reinterpret_cast<float*>(to + stride), b);
  _mm_storeu_ps(reinterpret_cast<float*>(to + 2 * stride), c);
  _mm_storeu_ps(reinterpret_cast<float*>(to + 3 * stride), d);
}
#endif

// 24-bit pixels moved as four bytes each; the fourth lands on the next pixel.
void CopyColumnAsWords(uint8_t* to, const uint8_t* from, ptrdiff_t step, int count) {
  for (int i = 0; i < count; ++i, from += step, to += 3) std::memcpy(to, from, 4);
}

template <int kSourceBytes, int kBytes>
void Rotate(const Image& from, Image& destination, bool clockwise) {
  const int width = from.width();
  const int height = from.height();
  const bool padded = from.stride() > static_cast<size_t>(width) * 3;
  // Destination (c, r) is source (r, height - 1 - c) turning clockwise and
  // (width - 1 - r, c) the other way; what the destination cannot hold is left out.
  const int rows = std::min(width, destination.height());
  const int columns = std::min(height, destination.width());
  const ptrdiff_t step = clockwise ? -static_cast<ptrdiff_t>(from.stride()) : static_cast<ptrdiff_t>(from.stride());
  for (int tile_r = 0; tile_r < rows; tile_r += kTile) {
    for (int tile_c = 0; tile_c < columns; tile_c += kTile) {
      const int count = std::min(kTile, columns - tile_c);
      const int first_row = clockwise ? height - 1 - tile_c : tile_c;
      int r = tile_r;
#if defined(__x86_64__)
      // Between 32-bit images whole 4×4 blocks turn in registers; the rest of the tile goes pixel by pixel.
      if (kSourceBytes == 4 && kBytes == 4 && kernel::ActiveVectorUnit() != kernel::VectorUnit::kPortable) {
        const int blocks = count / 4 * 4;
        for (; r + 4 <= std::min(tile_r + kTile, rows); r += 4) {
          const int x = clockwise ? r : width - 4 - r;
          uint8_t* to = destination.row(r) + ptrdiff_t{tile_c} * 4;
          const uint8_t* source = from.row(first_row) + ptrdiff_t{x} * 4;
          for (int c = 0; c < blocks; c += 4)
            TurnBlock(to + ptrdiff_t{c} * 4, destination.stride(), source + c * step, step, clockwise);
          for (int j = 0; j < 4 && blocks < count; ++j) {
            const int x_j = clockwise ? r + j : width - 1 - r - j;
            CopyColumn<4, 4>(destination.row(r + j) + ptrdiff_t{tile_c + blocks} * 4,
                             from.row(first_row) + blocks * step + ptrdiff_t{x_j} * 4, step, count - blocks);
          }
        }
      }
#endif
      // Between 24-bit images a pixel moves as four bytes when the byte after it
      // may be read (not the end of an unpadded last row) and written over (the
      // next destination pixel of the row, which a later step writes).
      const bool overwrites_next = tile_c + count < columns;
      for (; r < std::min(tile_r + kTile, rows); ++r) {
        const int x = clockwise ? r : width - 1 - r;
        uint8_t* to = destination.row(r) + ptrdiff_t{tile_c} * kBytes;
        const uint8_t* source = from.row(first_row) + ptrdiff_t{x} * kSourceBytes;
        if (kSourceBytes == 3 && kBytes == 3 && (padded || x + 1 < width)) {
          CopyColumnAsWords(to, source, step, overwrites_next ? count : count - 1);
          if (!overwrites_next) CopyColumn<3, 3>(to + 3 * (count - 1), source + (count - 1) * step, step, 1);
        } else {
          CopyColumn<kSourceBytes, kBytes>(to, source, step, count);
        }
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
