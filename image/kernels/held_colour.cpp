// Pixels are written as whole words: a 24-bit pixel as four bytes whose last the
// next pixel overwrites (the row's last pixel as three), a 32-bit pixel with its
// own fourth byte put back. With AVX2, eight pixels at a time: pixel i holds
// the colour of pixel i - k of the blended row, k its counter.
#include "image/kernels/held_colour.h"

#include <cstring>

#include "image/kernels/vector_unit.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ixo::graphics::kernel {

namespace {

inline uint32_t Load(const uint8_t* at) {
  uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

inline void Store(uint8_t* at, uint32_t word) { std::memcpy(at, &word, 4); }

#if defined(__x86_64__)
// Pixels from first, which starts a group of period pixels, while eight more
// (and for 24-bit pixels the four bytes a store reaches past them) fit in the
// row. Each lane takes the blended colour of the lane its group started at, a
// permutation of the eight pixels loaded, or the colour carried over from the
// eight before when its group started there. Gives the first pixel not written
// and the counter of the one before it.
__attribute__((target("avx2"))) size_t HoldEights(uint8_t* to, const uint8_t* blended, size_t first, size_t count,
                                                  int period, int bytes, int& last_counter) {
  const size_t needed = bytes == 3 ? 10 : 8;
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i periods = _mm256_set1_epi32(period);
  const __m256i below_period = _mm256_set1_epi32(period - 1);
  const __m256i colour_bits = _mm256_set1_epi32(0x00FFFFFF);
  // 24-bit pixels 4 to 7 moved to the upper half, then each pixel widened to a lane, and back.
  const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
  const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                         -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i narrow = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                                          9, 10, 12, 13, 14, -1, -1, -1, -1);
  // A lane's counter is (counter of the first lane + lane) modulo the period: at most this many subtractions.
  const int wraps = (period + 6) / period;
  __m256i carried = _mm256_setzero_si256();
  int counter = 0;
  size_t i = first;
  for (; i + needed <= count; i += 8) {
    __m256i counters = _mm256_add_epi32(_mm256_set1_epi32(counter), lanes);
    for (int w = 0; w < wraps; ++w)
      counters = _mm256_sub_epi32(counters, _mm256_and_si256(_mm256_cmpgt_epi32(counters, below_period), periods));
    const __m256i starts = _mm256_sub_epi32(lanes, counters);  // below 0: the group began before these eight
    __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blended + i * bytes));
    if (bytes == 3) pixels = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(pixels, halves), widen);
    const __m256i held =
        _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(pixels, _mm256_max_epi32(starts, _mm256_setzero_si256())),
                           carried, _mm256_cmpgt_epi32(_mm256_setzero_si256(), starts));
    carried = _mm256_permutevar8x32_epi32(held, _mm256_set1_epi32(7));
    if (bytes == 4) {
      uint8_t* at = to + 4 * i;
      const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(at),
                          _mm256_or_si256(_mm256_andnot_si256(colour_bits, old), _mm256_and_si256(held, colour_bits)));
    } else {
      const __m256i colours = _mm256_shuffle_epi8(held, narrow);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * i), _mm256_castsi256_si128(colours));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * i + 12), _mm256_extracti128_si256(colours, 1));
    }
    counter += 8;
    while (counter >= period) counter -= period;
  }
  last_counter = counter == 0 ? period - 1 : counter - 1;
  return i;
}
#endif

}  // namespace

void HeldColour::Step(uint8_t* to, const uint8_t* blended, size_t i, size_t count) {
  // The counter steps once a pixel and starts again past the cycle length, where the held colour changes.
  if (counter_ >= cycle_length_) {
    counter_ = 0;
    held_ = Load(blended + i * bytes_) & 0x00FFFFFF;
  } else {
    ++counter_;
  }
  if (bytes_ == 4) Store(to + 4 * i, (Load(to + 4 * i) & 0xFF000000) | held_);
  else if (i + 1 < count) Store(to + 3 * i, held_);
  else std::memcpy(to + 3 * i, &held_, 3);  // little-endian: the low three bytes
}

void HeldColour::Row(uint8_t* to, const uint8_t* blended, size_t count) {
  size_t i = 0;
  // Up to the first pixel that takes a new colour, one at a time.
  while (i < count && counter_ < cycle_length_) Step(to, blended, i++, count);
#if defined(__x86_64__)
  if (i < count && cycle_length_ >= 1 && cycle_length_ < (1 << 20) &&
      ActiveVectorUnit() == VectorUnit::kAvx2) {
    const size_t end = HoldEights(to, blended, i, count, cycle_length_ + 1, bytes_, counter_);
    if (end > i) held_ = Load(blended + (end - 1 - counter_) * bytes_) & 0x00FFFFFF;
    i = end;
  }
#endif
  while (i < count) Step(to, blended, i++, count);
}

}  // namespace ixo::graphics::kernel
