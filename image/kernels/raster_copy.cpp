// Block copies with the eleven raster operations, on the 24 colour bits. Between
// 24-bit images every operation is a function of three bytes at the same offset
// (source, destination, pattern), so a row is one run of bytes; the pattern is
// the brush colour repeated along the run.
#include <cstring>
#include <vector>

#include "image/kernels/kernel_support.h"
#include "image/kernels/kernels.h"

namespace ixo::graphics {

namespace {

// The copy as clipped: sx, sy, dx and dy are the requested corners, and columns first_j to end_j
// and rows first_i to end_i (end excluded) are offsets inside the requested rectangle that fall in
// both images, so source pixel (sx + j, sy + i) lands on destination pixel (dx + j, dy + i).
struct Run {
  const Image& source;
  Image& destination;
  int64_t sx, sy, dx, dy, first_j, end_j, first_i, end_i;
};

// Rows of 24-bit pixels, byte by byte.
template <typename Combine>
void CombineRuns(const Run& run, const uint8_t* __restrict pattern, Combine combine) {
  // One row's span in bytes, which is also the pattern's length, so pattern[k] is the brush byte
  // for from[k] and to[k]; __restrict promises the compiler that the source and destination rows
  // do not overlap.
  const size_t bytes = static_cast<size_t>(run.end_j - run.first_j) * 3;
  for (int64_t i = run.first_i; i < run.end_i; ++i) {
    const uint8_t* __restrict from = run.source.row(static_cast<int>(run.sy + i)) + (run.sx + run.first_j) * 3;
    uint8_t* __restrict to = run.destination.row(static_cast<int>(run.dy + i)) + (run.dx + run.first_j) * 3;
    for (size_t k = 0; k < bytes; ++k) to[k] = combine(from[k], to[k], pattern[k]);
  }
}

// Rows of 32-bit pixels, a word at a time; the fourth byte stays.
template <typename Combine>
void CombineWords(const Run& run, uint32_t pattern, Combine combine) {
  for (int64_t i = run.first_i; i < run.end_i; ++i) {
    const uint8_t* __restrict from = run.source.row(static_cast<int>(run.sy + i)) + (run.sx + run.first_j) * 4;
    uint8_t* __restrict to = run.destination.row(static_cast<int>(run.dy + i)) + (run.dx + run.first_j) * 4;
    for (int64_t j = 0; j < run.end_j - run.first_j; ++j) {
      uint32_t s, d;
      std::memcpy(&s, from + 4 * j, 4);
      std::memcpy(&d, to + 4 * j, 4);
      // The operation runs on all 32 bits, then the mask keeps the three colour bytes and puts
      // back the destination's fourth byte, so operations such as inversion never change it.
      const uint32_t result = (static_cast<uint32_t>(combine(s, d, pattern)) & 0x00FFFFFF) | (d & 0xFF000000);
      std::memcpy(to + 4 * j, &result, 4);
    }
  }
}

// Any other pair of depths, pixel by pixel; a plain copy between 32-bit images
// takes the fourth byte along.
template <typename Combine>
void CombinePixels(const Run& run, const uint8_t* pattern, bool whole, Combine combine) {
  const int source_bytes = run.source.bytes_per_pixel();
  const int bytes = run.destination.bytes_per_pixel();
  for (int64_t i = run.first_i; i < run.end_i; ++i) {
    const uint8_t* from = run.source.row(static_cast<int>(run.sy + i)) + (run.sx + run.first_j) * source_bytes;
    uint8_t* to = run.destination.row(static_cast<int>(run.dy + i)) + (run.dx + run.first_j) * bytes;
    for (int64_t j = run.first_j; j < run.end_j; ++j, from += source_bytes, to += bytes) {
      for (int k = 0; k < 3; ++k) to[k] = combine(from[k], to[k], pattern[k]);
      if (whole) to[3] = from[3];
    }
  }
}

template <typename Combine>
void Apply(const Run& run, const std::vector<uint8_t>& pattern, bool plain_copy, Combine combine) {
  // Picks a loop by depth: byte runs between 24-bit images, whole words between 32-bit images
  // unless the operation is a plain copy, and a pixel-at-a-time loop for every other pairing.
  if (run.source.bytes_per_pixel() == 3 && run.destination.bytes_per_pixel() == 3) {
    CombineRuns(run, pattern.data(), combine);
  } else if (run.source.bytes_per_pixel() == 4 && run.destination.bytes_per_pixel() == 4 && !plain_copy) {
    // Packs the brush bytes blue, green and red from the low byte up, the order in which a pixel's
    // first three bytes load through memcpy on a little-endian processor.
    CombineWords(run, pattern[0] | pattern[1] << 8 | uint32_t{pattern[2]} << 16, combine);
  } else {
    const bool whole = plain_copy && run.source.bytes_per_pixel() == 4 && run.destination.bytes_per_pixel() == 4;
    CombinePixels(run, pattern.data(), whole, combine);
  }
}

}  // namespace

void RasterCopy(Image& source, Image& destination, int sx, int sy, int width, int height, int dx, int dy,
                RasterOperation operation, uint32_t brush) {
  EnsureDirectColour(source);
  EnsureDirectColour(destination);
  kernel::ReadableSource from(source, destination);
  // Clipping example: with sx = -2, dx = 5, width 10, a 6-wide source and a 12-wide destination,
  // first_j = max(0, 2, -5) = 2 and end_j = min(10, 8, 7) = 7, so offsets 2 to 6 copy source
  // columns 0 to 4 onto destination columns 7 to 11.
  const int64_t first_j = std::max<int64_t>({0, -int64_t{sx}, -int64_t{dx}});
  const int64_t end_j = std::min<int64_t>({width, int64_t{from->width()} - sx, int64_t{destination.width()} - dx});
  const int64_t first_i = std::max<int64_t>({0, -int64_t{sy}, -int64_t{dy}});
  const int64_t end_i = std::min<int64_t>({height, int64_t{from->height()} - sy, int64_t{destination.height()} - dy});
  // When nothing is visible, including a zero or negative width or height, the destination is left
  // untouched.
  if (first_j >= end_j || first_i >= end_i) return;
  const Run run{*from, destination, sx, sy, dx, dy, first_j, end_j, first_i, end_i};

  using R = RasterOperation;
  // A plain copy between images of the same depth is a raw copy of whole pixels per row, so
  // between 32-bit images the fourth byte moves too.
  if (operation == R::kSourceCopy && from->bytes_per_pixel() == destination.bytes_per_pixel()) {
    const size_t bytes = static_cast<size_t>(end_j - first_j) * destination.bytes_per_pixel();
    for (int64_t i = first_i; i < end_i; ++i)
      std::memcpy(destination.row(static_cast<int>(dy + i)) + (dx + first_j) * destination.bytes_per_pixel(),
                  from->row(static_cast<int>(sy + i)) + (sx + first_j) * from->bytes_per_pixel(), bytes);
    return;
  }
  // One row of brush bytes serves every row; the pixel-at-a-time loop reads only its first three
  // bytes.
  std::vector<uint8_t> pattern(static_cast<size_t>(end_j - first_j) * 3);
  for (size_t i = 0; i < pattern.size(); i += 3) {
    pattern[i] = kernel::BlueOf(brush);
    pattern[i + 1] = kernel::GreenOf(brush);
    pattern[i + 2] = kernel::RedOf(brush);
  }
  // Each operation works bitwise, so one generic lambda serves bytes and 32-bit words.
  switch (operation) {
    case R::kSourceCopy: Apply(run, pattern, true, [](auto s, auto, auto) { return s; }); break;
    // decltype(s) casts the promoted int result back to the argument type, so ~ and the bitwise
    // mixes stay within a byte or a 32-bit word.
    case R::kSourceAnd: Apply(run, pattern, false, [](auto s, auto d, auto) { return decltype(s)(s & d); }); break;
    case R::kSourceInvert: Apply(run, pattern, false, [](auto s, auto d, auto) { return decltype(s)(s ^ d); }); break;
    case R::kSourceErase: Apply(run, pattern, false, [](auto s, auto d, auto) { return decltype(s)(s & ~d); }); break;
    case R::kNotSourceCopy: Apply(run, pattern, false, [](auto s, auto, auto) { return decltype(s)(~s); }); break;
    case R::kNotSourceErase:
      Apply(run, pattern, false, [](auto s, auto d, auto) { return decltype(s)(~(s | d)); });
      break;
    case R::kMergeCopy: Apply(run, pattern, false, [](auto s, auto, auto p) { return decltype(s)(s & p); }); break;
    case R::kMergePaint: Apply(run, pattern, false, [](auto s, auto d, auto) { return decltype(s)(~s | d); }); break;
    case R::kPatternCopy: Apply(run, pattern, false, [](auto, auto, auto p) { return p; }); break;
    case R::kPatternInvert: Apply(run, pattern, false, [](auto, auto d, auto p) { return decltype(d)(p ^ d); }); break;
    case R::kDestinationInvert: Apply(run, pattern, false, [](auto, auto d, auto) { return decltype(d)(~d); }); break;
  }
}

}  // namespace ixo::graphics
