// The difference times the opacity fits a signed 16-bit lane (|255 × 100| <
// 32768), and the division by 100 is a multiply by 5243 / 2^19 (high half, then
// a shift of 3), which truncation toward zero corrects by one for negative
// lanes; that is exact over the whole range. The same steps run sixteen bytes at
// a time with SSE2 (every x86-64 has it) or thirty-two with AVX2 where the
// processor has it.
#include "image/kernels/byte_blend.h"

#include "image/kernels/vector_unit.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ixo::graphics::kernel {

namespace {

// Scalar form of the blend for bytes from through n - 1. The difference is taken in int, so it can
// be negative, and C++ division truncates toward zero just as the vector lanes do. For example, d
// = 200, s = 100 and opacity 33 give -3300 / 100 = -33, so the byte becomes 167.
void BlendTail(uint8_t* destination, const uint8_t* source, size_t from, size_t n, int opacity) {
  for (size_t i = from; i < n; ++i)
    destination[i] = static_cast<uint8_t>(destination[i] + (source[i] - destination[i]) * opacity / 100);
}

// Same as BlendTail with each byte's own opacity; an opacity of 0 adds nothing, so that byte keeps
// its value.
void BlendTailWeighted(uint8_t* destination, const uint8_t* source, const uint8_t* opacities, size_t from,
                       size_t n) {
  for (size_t i = from; i < n; ++i)
    destination[i] = static_cast<uint8_t>(destination[i] + (source[i] - destination[i]) * opacities[i] / 100);
}

#if defined(__x86_64__)

// Eight (SSE2) or sixteen (AVX2) 16-bit lanes: d + (s - d) × scale / 100.
inline __m128i BlendLanes(__m128i d, __m128i s, __m128i scale) {
  // The difference lies in -255..255, and times an opacity up to 100 it stays inside int16, so the
  // low half of the product is the whole product.
  const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(s, d), scale);
  // The high half of product × 5243 is floor(product × 5243 / 65536), and the shift by 3 divides
  // by 2^19 in all. For product 3300 this is 264, then 33, which is 3300 / 100.
  __m128i quotient = _mm_srai_epi16(_mm_mulhi_epi16(product, _mm_set1_epi16(5243)), 3);
  // The arithmetic shift by 15 gives -1 for negative lanes and 0 otherwise. For product -3300 the
  // line above gives -265 and then -34, and subtracting -1 makes it -33, which is truncation
  // toward zero.
  quotient = _mm_sub_epi16(quotient, _mm_srai_epi16(product, 15));
  // The result lies between d and s, so it is already in 0..255 before packing.
  return _mm_add_epi16(d, quotient);
}

// The same three steps over sixteen lanes.
__attribute__((target("avx2"))) inline __m256i BlendLanes(__m256i d, __m256i s, __m256i scale) {
  const __m256i product = _mm256_mullo_epi16(_mm256_sub_epi16(s, d), scale);
  __m256i quotient = _mm256_srai_epi16(_mm256_mulhi_epi16(product, _mm256_set1_epi16(5243)), 3);
  quotient = _mm256_sub_epi16(quotient, _mm256_srai_epi16(product, 15));
  return _mm256_add_epi16(d, quotient);
}

// Sixteen bytes; scale_low and scale_high are the opacities of the low and high eight.
inline __m128i Blend16(__m128i d, __m128i s, __m128i scale_low, __m128i scale_high) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = BlendLanes(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), scale_low);
  const __m128i high = BlendLanes(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), scale_high);
  // Lanes are in 0..255, so the saturating pack changes no value and lays the low eight bytes
  // before the high eight.
  return _mm_packus_epi16(low, high);
}

// Unpacking and packing both work within 128-bit halves, so the bytes come back in order.
__attribute__((target("avx2"))) inline __m256i Blend32(__m256i d, __m256i s, __m256i scale_low,
                                                        __m256i scale_high) {
  const __m256i zero = _mm256_setzero_si256();
  // Within each 128-bit half, scale_low applies to bytes 0 to 7 and 16 to 23, and scale_high to
  // bytes 8 to 15 and 24 to 31.
  const __m256i low = BlendLanes(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), scale_low);
  const __m256i high = BlendLanes(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), scale_high);
  return _mm256_packus_epi16(low, high);
}

// Returns how many bytes it blended, a multiple of 16, leaving the last n mod 16 to the scalar
// tail; n = 40 gives 32.
size_t BlendSse2(uint8_t* destination, const uint8_t* source, size_t n, int opacity) {
  // An opacity of 1 to 100 fits the 16-bit lane.
  const __m128i scale = _mm_set1_epi16(static_cast<int16_t>(opacity));
  size_t i = 0;
  // The test is written as i + 16 <= n so that n below 16 cannot wrap an unsigned subtraction.
  for (; i + 16 <= n; i += 16) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), Blend16(d, s, scale, scale));
  }
  return i;
}

__attribute__((target("avx2"))) size_t BlendAvx2(uint8_t* destination, const uint8_t* source, size_t n,
                                                  int opacity) {
  const __m256i scale = _mm256_set1_epi16(static_cast<int16_t>(opacity));
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination + i));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), Blend32(d, s, scale, scale));
  }
  // What AVX2 leaves, fewer than 32 bytes, may still hold one 16-byte block. For n = 50, AVX2 does
  // 32 bytes, SSE2 does 16 and the tail does 2.
  return i + BlendSse2(destination + i, source + i, n - i, opacity);
}

size_t BlendWeightedSse2(uint8_t* destination, const uint8_t* source, const uint8_t* opacities, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(opacities + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i),
                     Blend16(d, s, _mm_unpacklo_epi8(w, zero), _mm_unpackhi_epi8(w, zero)));
  }
  return i;
}

__attribute__((target("avx2"))) size_t BlendWeightedAvx2(uint8_t* destination, const uint8_t* source,
                                                          const uint8_t* opacities, size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination + i));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(opacities + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i),
                        Blend32(d, s, _mm256_unpacklo_epi8(w, zero), _mm256_unpackhi_epi8(w, zero)));
  }
  return i + BlendWeightedSse2(destination + i, source + i, opacities + i, n - i);
}

size_t BlendPixels32Sse2(uint8_t* destination, const uint8_t* source, const uint8_t opacities[4], size_t n) {
  // Each group of eight lanes covers two pixels. Blocks start at multiples of 16 bytes, so lane k
  // belongs to pixel byte k mod 4 for every block.
  const __m128i scale = _mm_setr_epi16(opacities[0], opacities[1], opacities[2], opacities[3], opacities[0],
                                       opacities[1], opacities[2], opacities[3]);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), Blend16(d, s, scale, scale));
  }
  return i;
}

__attribute__((target("avx2"))) size_t BlendPixels32Avx2(uint8_t* destination, const uint8_t* source,
                                                          const uint8_t opacities[4], size_t n) {
  // Both halves get the same pattern; each half's lanes cover bytes whose index mod 4 equals the
  // lane mod 4.
  const __m256i scale = _mm256_broadcastsi128_si256(_mm_setr_epi16(opacities[0], opacities[1], opacities[2],
                                                                    opacities[3], opacities[0], opacities[1],
                                                                    opacities[2], opacities[3]));
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination + i));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), Blend32(d, s, scale, scale));
  }
  // i is a multiple of 32, so the rest still starts on a pixel boundary and opacities needs no
  // offset.
  return i + BlendPixels32Sse2(destination + i, source + i, opacities, n - i);
}

#endif

}  // namespace

void BlendPixels32(uint8_t* destination, const uint8_t* source, const uint8_t opacities[4], size_t n) {
  size_t done = 0;
#if defined(__x86_64__)
  // With kPortable, or off x86-64, done stays 0 and the scalar loop blends the whole run.
  switch (ActiveVectorUnit()) {
    case VectorUnit::kAvx2: done = BlendPixels32Avx2(destination, source, opacities, n); break;
    case VectorUnit::kSse2: done = BlendPixels32Sse2(destination, source, opacities, n); break;
    case VectorUnit::kPortable: break;
  }
#endif
  // done is a multiple of 16, so i % 4 continues the pixel pattern where the vector loops stopped.
  for (size_t i = done; i < n; ++i)
    destination[i] = static_cast<uint8_t>(destination[i] + (source[i] - destination[i]) * opacities[i % 4] / 100);
}

void BlendBytes(uint8_t* destination, const uint8_t* source, size_t n, int opacity) {
  size_t done = 0;
#if defined(__x86_64__)
  switch (ActiveVectorUnit()) {
    case VectorUnit::kAvx2: done = BlendAvx2(destination, source, n, opacity); break;
    case VectorUnit::kSse2: done = BlendSse2(destination, source, n, opacity); break;
    case VectorUnit::kPortable: break;
  }
#endif
  // Finishes the bytes the vector loops left, or all n of them.
  BlendTail(destination, source, done, n, opacity);
}

void BlendBytesWeighted(uint8_t* destination, const uint8_t* source, const uint8_t* opacities, size_t n) {
  size_t done = 0;
#if defined(__x86_64__)
  switch (ActiveVectorUnit()) {
    case VectorUnit::kAvx2: done = BlendWeightedAvx2(destination, source, opacities, n); break;
    case VectorUnit::kSse2: done = BlendWeightedSse2(destination, source, opacities, n); break;
    case VectorUnit::kPortable: break;
  }
#endif
  // An opacity of 0 in the weighted vector lanes also gives a quotient of 0, so those bytes match
  // the scalar tail.
  BlendTailWeighted(destination, source, opacities, done, n);
}

}  // namespace ixo::graphics::kernel
