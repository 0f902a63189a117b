// Rotation by 90 degrees: each source row becomes a destination column. The
// destination is written row by row inside square tiles, each destination row
// of a tile reading down one source column, so that the tile's source rows and
// destination rows both stay in the cache; inside a tile, 4×4 blocks turn in
// vector registers where the processor allows.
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
// Four destination rows of four pixels from four source rows a step apart: a
// 4×4 transpose of 32-bit lanes, the rows taken in reverse when turning
// anticlockwise (the source pixels then run right to left along the
// destination column).
inline void Transpose(__m128& a, __m128& b, __m128& c, __m128& d, bool clockwise) {
  _MM_TRANSPOSE4_PS(a, b, c, d);
  if (!clockwise) {
    std::swap(a, d);
    std::swap(b, c);
  }
}

void TurnBlock32(uint8_t* to, size_t stride, const uint8_t* from, ptrdiff_t step, bool clockwise) {
  __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(from));
  __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(from + step));
  __m128 c = _mm_loadu_ps(reinterpret_cast<const float*>(from + 2 * step));
  __m128 d = _mm_loadu_ps(reinterpret_cast<const float*>(from + 3 * step));
  Transpose(a, b, c, d, clockwise);
  _mm_storeu_ps(reinterpret_cast<float*>(to), a);
  _mm_storeu_ps(reinterpret_cast<float*>(to + stride), b);
  _mm_storeu_ps(reinterpret_cast<float*>(to + 2 * stride), c);
  _mm_storeu_ps(reinterpret_cast<float*>(to + 3 * stride), d);
}

// The same for 24-bit pixels, each widened to a lane for the transpose and
// narrowed back: sixteen bytes read from each source row (four pixels and four
// bytes more), twelve written to each destination row.
__attribute__((target("ssse3"))) inline __m128 Widen(const uint8_t* from) {
  const __m128i widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  return _mm_castsi128_ps(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), widen));
}

__attribute__((target("ssse3"))) inline void StoreNarrow(uint8_t* to, __m128 pixels) {
  const __m128i narrow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m128i bytes = _mm_shuffle_epi8(_mm_castps_si128(pixels), narrow);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), bytes);
  const uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
  std::memcpy(to + 8, &last, 4);
}

__attribute__((target("ssse3"))) void TurnBlock24(uint8_t* to, size_t stride, const uint8_t* from, ptrdiff_t step,
                                                  bool clockwise) {
  __m128 a = Widen(from), b = Widen(from + step), c = Widen(from + 2 * step), d = Widen(from + 3 * step);
  Transpose(a, b, c, d, clockwise);
  StoreNarrow(to, a);
  StoreNarrow(to + stride, b);
  StoreNarrow(to + 2 * stride, c);
  StoreNarrow(to + 3 * stride, d);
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
  // Whole 4×4 blocks turn in registers between images of one depth: 32-bit with
  // SSE2, 24-bit with SSSE3 (which every AVX2 processor has).
  const kernel::VectorUnit unit = kernel::ActiveVectorUnit();
  const bool blocks_turn = (kSourceBytes == 4 && kBytes == 4 && unit != kernel::VectorUnit::kPortable) ||
                           (kSourceBytes == 3 && kBytes == 3 && unit == kernel::VectorUnit::kAvx2);
  for (int tile_r = 0; tile_r < rows; tile_r += kTile) {
    const int end_r = std::min(tile_r + kTile, rows);
    for (int tile_c = 0; tile_c < columns; tile_c += kTile) {
      const int count = std::min(kTile, columns - tile_c);
      const int first_row = clockwise ? height - 1 - tile_c : tile_c;
      // Between 24-bit images a pixel moves as four bytes when the byte after it
      // may be read (not the end of an unpadded last row) and written over (the
      // next destination pixel of the row, which a later step writes).
      const bool overwrites_next = tile_c + count < columns;
      // Destination row r from the tile's column `from_c` on.
      auto row_part = [&](int r, int from_c) {
        const int x = clockwise ? r : width - 1 - r;
        uint8_t* to = destination.row(r) + ptrdiff_t{tile_c + from_c} * kBytes;
        const uint8_t* source = from.row(first_row) + from_c * step + ptrdiff_t{x} * kSourceBytes;
        const int n = count - from_c;
        if (n <= 0) return;
        if (kSourceBytes == 3 && kBytes == 3 && (padded || x + 1 < width)) {
          CopyColumnAsWords(to, source, step, overwrites_next ? n : n - 1);
          if (!overwrites_next) CopyColumn<3, 3>(to + 3 * (n - 1), source + (n - 1) * step, step, 1);
        } else {
          CopyColumn<kSourceBytes, kBytes>(to, source, step, n);
        }
      };
      for (int r = tile_r; r < end_r;) {
        // The four rows' source pixels, and for 24-bit pixels the four bytes read past them, inside the row.
        const int x = clockwise ? r : width - 4 - r;
        if (!blocks_turn || r + 4 > end_r || (kSourceBytes == 3 && x + 6 > width)) {
          row_part(r++, 0);
          continue;
        }
#if defined(__x86_64__)
        const int blocks = count / 4 * 4;
        uint8_t* to = destination.row(r) + ptrdiff_t{tile_c} * kBytes;
        const uint8_t* source = from.row(first_row) + ptrdiff_t{x} * kSourceBytes;
        for (int c = 0; c < blocks; c += 4) {
          if constexpr (kBytes == 4) {
            TurnBlock32(to + ptrdiff_t{c} * 4, destination.stride(), source + c * step, step, clockwise);
          } else {
            TurnBlock24(to + ptrdiff_t{c} * 3, destination.stride(), source + c * step, step, clockwise);
          }
        }
        for (int j = 0; j < 4; ++j) row_part(r + j, blocks);
#endif
        r += 4;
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
