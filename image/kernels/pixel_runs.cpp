// Plain loops over whole rows; the 32-bit ones work on words, which the
// vectorizer turns into full-width masked operations. Key runs are found with
// SSE2 compares of whole vectors of pixels.
#include "image/kernels/pixel_runs.h"

#include <cstring>

#include "image/kernels/vector_unit.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ixo::graphics::kernel {

namespace {

constexpr uint32_t kColourBits = 0x00FFFFFF;

inline uint32_t Word(const uint8_t* at) {
  uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

inline uint32_t KeyWord(const uint8_t key[3]) { return key[0] | key[1] << 8 | uint32_t{key[2]} << 16; }

inline bool IsKey(const uint8_t* pixel, const uint8_t key[3]) {
  return pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2];
}

#if defined(__x86_64__)
// Sixteen bytes of key bytes laid out as pixels starting at byte phase of a pixel.
__m128i KeyPattern(const uint8_t key[3], int phase) {
  alignas(16) uint8_t bytes[16];
  for (int i = 0; i < 16; ++i) bytes[i] = key[(i + phase) % 3];
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

// For the next sixteen 24-bit pixels, a bit at 3i for each pixel i that is the
// key colour.
struct KeyMatcher24 {
  explicit KeyMatcher24(const uint8_t key[3]) : first(KeyPattern(key, 0)), second(KeyPattern(key, 1)),
                                                third(KeyPattern(key, 2)) {}
  uint64_t Matches(const uint8_t* pixels) const {
    const uint64_t a = static_cast<uint16_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), first)));
    const uint64_t b = static_cast<uint16_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16)), second)));
    const uint64_t c = static_cast<uint16_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 32)), third)));
    const uint64_t bytes = a | b << 16 | c << 32;
    return bytes & bytes >> 1 & bytes >> 2 & kPixelStarts;
  }
  static constexpr uint64_t kPixelStarts = 0x249249249249ull;  // bits 0, 3, ..., 45
  __m128i first, second, third;
};

// For the next four 32-bit pixels, a bit i for each pixel i that is the key colour.
inline unsigned Matches32(const uint8_t* pixels, __m128i key) {
  const __m128i colours =
      _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), _mm_set1_epi32(kColourBits));
  return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(colours, key))));
}

// Thirty-two pixels at a time with AVX2: 24-bit pixels as two halves of sixteen
// whose bits are then read as above, 32-bit pixels as four rounds of eight.
__attribute__((target("avx2"))) __m256i KeyPattern32(const uint8_t key[3], int phase) {
  alignas(32) uint8_t bytes[32];
  for (int i = 0; i < 32; ++i) bytes[i] = key[(i + phase) % 3];
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

__attribute__((target("avx2"))) inline uint64_t EqualBytes(const uint8_t* at, __m256i pattern) {
  return static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), pattern)));
}

__attribute__((target("avx2"))) size_t CountWhileAvx2(const uint8_t* pixels, size_t count, int bytes,
                                                       const uint8_t key[3], bool keyed) {
  size_t i = 0;
  if (bytes == 4) {
    const __m256i key_words = _mm256_set1_epi32(static_cast<int>(KeyWord(key)));
    const __m256i colour_bits = _mm256_set1_epi32(kColourBits);
    for (; i + 8 <= count; i += 8) {
      const __m256i colours =
          _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 4 * i)), colour_bits);
      const unsigned matches =
          static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(colours, key_words))));
      const unsigned stops = matches ^ (keyed ? 0xFFu : 0u);
      if (stops != 0) return i + static_cast<size_t>(__builtin_ctz(stops));
    }
    return i;
  }
  // Byte phases of the three loads: 0, 32 and 64 bytes into a run of whole pixels.
  const __m256i first = KeyPattern32(key, 0), second = KeyPattern32(key, 2), third = KeyPattern32(key, 1);
  constexpr uint64_t kStarts = KeyMatcher24::kPixelStarts;
  for (; i + 32 <= count; i += 32) {
    const uint8_t* at = pixels + 3 * i;
    const uint64_t a = EqualBytes(at, first), b = EqualBytes(at + 32, second), c = EqualBytes(at + 64, third);
    const uint64_t low = a | (b & 0xFFFF) << 32, high = b >> 16 | c << 16;  // 48 bytes each
    const uint64_t low_stops = (low & low >> 1 & low >> 2 & kStarts) ^ (keyed ? kStarts : 0);
    if (low_stops != 0) return i + static_cast<size_t>(__builtin_ctzll(low_stops)) / 3;
    const uint64_t high_stops = (high & high >> 1 & high >> 2 & kStarts) ^ (keyed ? kStarts : 0);
    if (high_stops != 0) return i + 16 + static_cast<size_t>(__builtin_ctzll(high_stops)) / 3;
  }
  return i;
}
#endif

// Counts leading pixels that are (keyed set) or are not the key colour, many
// pixels at a time with AVX2 or SSE2, then one at a time.
size_t CountWhile(const uint8_t* pixels, size_t count, int bytes, const uint8_t key[3], bool keyed) {
  size_t i = 0;
#if defined(__x86_64__)
  if (ActiveVectorUnit() == VectorUnit::kAvx2) {
    i = CountWhileAvx2(pixels, count, bytes, key, keyed);
    if (i + (bytes == 4 ? 8 : 32) <= count) return i;  // stopped at a pixel of the other kind
  }
  if (ActiveVectorUnit() != VectorUnit::kPortable) {
    if (bytes == 4) {
      const __m128i key_words = _mm_set1_epi32(static_cast<int>(KeyWord(key)));
      for (; i + 4 <= count; i += 4) {
        const unsigned stops = Matches32(pixels + 4 * i, key_words) ^ (keyed ? 0xFu : 0u);
        if (stops != 0) return i + static_cast<size_t>(__builtin_ctz(stops));
      }
    } else {
      const KeyMatcher24 matcher(key);
      for (; i + 16 <= count; i += 16) {
        const uint64_t stops = matcher.Matches(pixels + 3 * i) ^ (keyed ? KeyMatcher24::kPixelStarts : 0);
        if (stops != 0) return i + static_cast<size_t>(__builtin_ctzll(stops)) / 3;
      }
    }
  }
#endif
  if (bytes == 4) {
    const uint32_t key_word = KeyWord(key);
    while (i < count && ((Word(pixels + 4 * i) & kColourBits) == key_word) == keyed) ++i;
  } else {
    while (i < count && IsKey(pixels + 3 * i, key) == keyed) ++i;
  }
  return i;
}

}  // namespace

size_t CountKeyed(const uint8_t* pixels, size_t count, int bytes, const uint8_t key[3]) {
  return CountWhile(pixels, count, bytes, key, true);
}

size_t CountUnkeyed(const uint8_t* pixels, size_t count, int bytes, const uint8_t key[3]) {
  return CountWhile(pixels, count, bytes, key, false);
}

namespace {

// The 32-bit loops are written once and compiled twice: for the baseline and,
// for processors that have it, with AVX2's wider vectors.
[[gnu::always_inline]] inline void MergeColoursLoop(uint8_t* to, const uint8_t* from, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t word = (Word(to + 4 * i) & ~kColourBits) | (Word(from + 4 * i) & kColourBits);
    std::memcpy(to + 4 * i, &word, 4);
  }
}

[[gnu::always_inline]] inline void FillWordsLoop(uint8_t* pixels, size_t count, uint32_t colour) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t word = (Word(pixels + 4 * i) & ~kColourBits) | colour;
    std::memcpy(pixels + 4 * i, &word, 4);
  }
}

[[gnu::always_inline]] inline uint32_t WordDifferencesLoop(const uint8_t* a, const uint8_t* b, size_t count) {
  uint32_t differences = 0;
  for (size_t i = 0; i < count; ++i) differences |= Word(a + 4 * i) ^ Word(b + 4 * i);
  return differences;
}

void MergeColours(uint8_t* to, const uint8_t* from, size_t count) { MergeColoursLoop(to, from, count); }
void FillWords(uint8_t* pixels, size_t count, uint32_t colour) { FillWordsLoop(pixels, count, colour); }
uint32_t WordDifferences(const uint8_t* a, const uint8_t* b, size_t count) { return WordDifferencesLoop(a, b, count); }

#if defined(__x86_64__)
__attribute__((target("avx2"))) void MergeColoursAvx2(uint8_t* to, const uint8_t* from, size_t count) {
  MergeColoursLoop(to, from, count);
}
__attribute__((target("avx2"))) void FillWordsAvx2(uint8_t* pixels, size_t count, uint32_t colour) {
  FillWordsLoop(pixels, count, colour);
}
__attribute__((target("avx2"))) uint32_t WordDifferencesAvx2(const uint8_t* a, const uint8_t* b, size_t count) {
  return WordDifferencesLoop(a, b, count);
}
#endif

inline bool UseAvx2() {
#if defined(__x86_64__)
  return ActiveVectorUnit() == VectorUnit::kAvx2;
#else
  return false;
#endif
}

}  // namespace

void CopyColours(uint8_t* to, const uint8_t* from, size_t count, int bytes) {
  if (bytes == 3) std::memcpy(to, from, count * 3);
#if defined(__x86_64__)
  else if (UseAvx2()) MergeColoursAvx2(to, from, count);
#endif
  else MergeColours(to, from, count);
}

void FillColours32(uint8_t* pixels, size_t count, uint32_t blue_green_red) {
#if defined(__x86_64__)
  if (UseAvx2()) return FillWordsAvx2(pixels, count, blue_green_red);
#endif
  FillWords(pixels, count, blue_green_red);
}

bool SameColours(const uint8_t* a, const uint8_t* b, size_t count, int bytes) {
  if (bytes == 3) return std::memcmp(a, b, count * 3) == 0;
#if defined(__x86_64__)
  if (UseAvx2()) return (WordDifferencesAvx2(a, b, count) & kColourBits) == 0;
#endif
  return (WordDifferences(a, b, count) & kColourBits) == 0;
}

}  // namespace ixo::graphics::kernel
