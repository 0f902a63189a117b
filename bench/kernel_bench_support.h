// Pictures and the MP/s counter shared by the kernel benchmark's files.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "image/image.h"

namespace ixo::bench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;
// An odd width: rows end in the middle of a vector and 24-bit rows carry padding.
constexpr int kOddWidth = 1917;
// Sprites: many small calls, where set-up per call counts.
constexpr int kSprite = 64;
constexpr int kSpritesPerPass = 256;

inline graphics::Image Picture(int width, int height, uint32_t seed, int bits = 24) {
  graphics::Image image(width, height, bits);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (size_t x = 0; x < image.stride(); ++x) image.row(y)[x] = static_cast<uint8_t>(random());
  return image;
}

// Where the i-th sprite of a pass goes: spread over the frame, never past its edges.
inline void SpritePlace(int i, int size, int& x, int& y) {
  x = static_cast<int>((i * 397u) % static_cast<unsigned>(kWidth - size));
  y = static_cast<int>((i * 211u) % static_cast<unsigned>(kHeight - size));
}

inline void CountPixels(benchmark::State& state, int64_t pixels = kPixels) {
  state.counters["MP/s"] =
      benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
}

}  // namespace ixo::bench
