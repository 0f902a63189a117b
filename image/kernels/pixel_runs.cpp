// Plain loops over whole rows; the 32-bit ones work on words, which the
// vectorizer turns into full-width masked operations.
#include "image/kernels/pixel_runs.h"

#include <cstring>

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

}  // namespace

size_t CountKeyed(const uint8_t* pixels, size_t count, int bytes, const uint8_t key[3]) {
  size_t i = 0;
  if (bytes == 4) {
    const uint32_t key_word = KeyWord(key);
    while (i < count && (Word(pixels + 4 * i) & kColourBits) == key_word) ++i;
  } else {
    while (i < count && IsKey(pixels + 3 * i, key)) ++i;
  }
  return i;
}

size_t CountUnkeyed(const uint8_t* pixels, size_t count, int bytes, const uint8_t key[3]) {
  size_t i = 0;
  if (bytes == 4) {
    const uint32_t key_word = KeyWord(key);
    while (i < count && (Word(pixels + 4 * i) & kColourBits) != key_word) ++i;
  } else {
    while (i < count && !IsKey(pixels + 3 * i, key)) ++i;
  }
  return i;
}

void CopyColours(uint8_t* to, const uint8_t* from, size_t count, int bytes) {
  if (bytes == 3) {
    std::memcpy(to, from, count * 3);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint32_t word = (Word(to + 4 * i) & ~kColourBits) | (Word(from + 4 * i) & kColourBits);
    std::memcpy(to + 4 * i, &word, 4);
  }
}

void FillColours32(uint8_t* pixels, size_t count, uint32_t blue_green_red) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t word = (Word(pixels + 4 * i) & ~kColourBits) | blue_green_red;
    std::memcpy(pixels + 4 * i, &word, 4);
  }
}

bool SameColours(const uint8_t* a, const uint8_t* b, size_t count, int bytes) {
  if (bytes == 3) return std::memcmp(a, b, count * 3) == 0;
  uint32_t differences = 0;
  for (size_t i = 0; i < count; ++i) differences |= Word(a + 4 * i) ^ Word(b + 4 * i);
  return (differences & kColourBits) == 0;
}

}  // namespace ixo::graphics::kernel
