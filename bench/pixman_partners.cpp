// pixman doing what a user would pick it for instead of each kernel, on its own
// buffers: r8g8b8 (our 24-bit layout, served by its general paths) and x8r8g8b8
// (its fast paths). Nearest scaling, a 90-degree turn, blending with a constant
// alpha, a translucent colour over the picture, a colour through an 8-bit mask,
// and a solid fill.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "kernel_bench_support.h"

namespace ixo::bench {
namespace {

// Holds one pixman image over a buffer that this struct owns, and pixman reads and writes those
// pixels in place. The destructor body runs before the members are destroyed, so the image
// reference is dropped while the vector still holds the pixels.
struct PixmanPicture {
  PixmanPicture(pixman_format_code_t format, int width, int height, uint32_t seed) {
    const int bytes = PIXMAN_FORMAT_BPP(format) / 8;
    // The stride is rounded up to a multiple of 4 bytes, as pixman requires. For example, r8g8b8
    // at width 1917 needs 5751 bytes per row, stored as 5752.
    stride = (width * bytes + 3) & ~3;
    // This sizes the buffer in 32-bit words for stride × height bytes, plus one more word.
    pixels.resize(static_cast<size_t>(stride) * height / 4 + 1);
    std::mt19937 random(seed);
    // Random words fill the pixels and any padding alike, and the fixed seed keeps the contents
    // the same from run to run.
    for (uint32_t& word : pixels) word = random();
    image = pixman_image_create_bits(format, width, height, pixels.data(), stride);
  }
  ~PixmanPicture() { pixman_image_unref(image); }
  int stride;
  std::vector<uint32_t> pixels;
  pixman_image_t* image;
};

pixman_format_code_t FormatOf(const benchmark::State& state) {
  // Any bit depth other than 24 selects x8r8g8b8.
  return state.range(0) == 24 ? PIXMAN_r8g8b8 : PIXMAN_x8r8g8b8;
}

// pixman's transform maps destination coordinates to source ones. A factor of 0.5 therefore reads
// each source pixel twice in each direction, which scales the picture up by two.
void SetNearestScale(pixman_image_t* image, double factor) {
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(factor), pixman_double_to_fixed(factor));
  pixman_image_set_transform(image, &transform);
  pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

void PixmanScaledCopy(benchmark::State& state) {
  PixmanPicture source(FormatOf(state), kWidth / 2, kHeight / 2, 1);
  PixmanPicture destination(FormatOf(state), kWidth, kHeight, 2);
  SetNearestScale(source.image, 0.5);
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, destination.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  CountPixels(state);
}
BENCHMARK(PixmanScaledCopy)->ArgName("bits")->Arg(24)->Arg(32);

void PixmanRotate(benchmark::State& state) {
  PixmanPicture source(FormatOf(state), kWidth, kHeight, 1);
  PixmanPicture destination(FormatOf(state), kHeight, kWidth, 2);
  // Destination (x, y) reads source (y, kHeight - 1 - x): a clockwise turn.
  pixman_transform_t transform;
  // Cos 0 and sin −1 map (x, y) to (y, −x), and the translation then adds kHeight to the second
  // coordinate. pixman samples at pixel centres, so destination x = 0 (centre 0.5) reads row
  // kHeight − 0.5, the last row; that is why the shift is kHeight and not kHeight − 1.
  pixman_transform_init_rotate(&transform, 0, pixman_int_to_fixed(-1));
  pixman_transform_translate(&transform, nullptr, 0, pixman_int_to_fixed(kHeight));
  pixman_image_set_transform(source.image, &transform);
  pixman_image_set_filter(source.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, destination.image, 0, 0, 0, 0, 0, 0, kHeight,
                             kWidth);
  CountPixels(state);
}
BENCHMARK(PixmanRotate)->ArgName("bits")->Arg(24)->Arg(32);

void PixmanBlend(benchmark::State& state) {
  PixmanPicture source(FormatOf(state), kWidth, kHeight, 1);
  PixmanPicture destination(FormatOf(state), kWidth, kHeight, 2);
  // A solid mask of half alpha makes OVER lay the source at half strength over the destination.
  // This is the constant-alpha blend that the kernels' opacity 50 is set against.
  const pixman_color_t half = {0, 0, 0, 0x8000};
  pixman_image_t* mask = pixman_image_create_solid_fill(&half);
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_OVER, source.image, mask, destination.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  // The mask is released only after the loop, because every composite uses it.
  pixman_image_unref(mask);
  CountPixels(state);
}
BENCHMARK(PixmanBlend)->ArgName("bits")->Arg(24)->Arg(32);

void PixmanTint(benchmark::State& state) {
  PixmanPicture destination(FormatOf(state), kWidth, kHeight, 2);
  const pixman_color_t colour = {0x4CCC, 0x3333, 0x1999, 0x8000};  // premultiplied, half alpha
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, destination.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  pixman_image_unref(solid);
  CountPixels(state);
}
BENCHMARK(PixmanTint)->ArgName("bits")->Arg(24)->Arg(32);

void PixmanBrush(benchmark::State& state) {
  // An 8-bit alpha mask of random bytes makes the coverage vary from pixel to pixel.
  PixmanPicture mask(PIXMAN_a8, kWidth, kHeight, 1);
  PixmanPicture destination(FormatOf(state), kWidth, kHeight, 2);
  // The colour is opaque, so the mask alone sets how much of it reaches each pixel.
  const pixman_color_t colour = {0x9999, 0x6666, 0x3333, 0xFFFF};
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_OVER, solid, mask.image, destination.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  pixman_image_unref(solid);
  CountPixels(state);
}
BENCHMARK(PixmanBrush)->ArgName("bits")->Arg(24)->Arg(32);

void PixmanFill(benchmark::State& state) {
  PixmanPicture destination(FormatOf(state), kWidth, kHeight, 2);
  const pixman_color_t colour = {0x3333, 0x6666, 0x9999, 0xFFFF};
  // pixman_rectangle16_t holds 16-bit fields, and the 1920 × 1080 frame fits in them.
  const pixman_rectangle16_t whole = {0, 0, kWidth, kHeight};
  // SRC replaces the pixels outright, as SolidFill does.
  for (auto _ : state) pixman_image_fill_rectangles(PIXMAN_OP_SRC, destination.image, &colour, 1, &whole);
  CountPixels(state);
}
BENCHMARK(PixmanFill)->ArgName("bits")->Arg(24)->Arg(32);

void PixmanSprite64Scaled(benchmark::State& state) {
  PixmanPicture sprite(FormatOf(state), kSprite, kSprite, 1);
  PixmanPicture frame(FormatOf(state), kWidth, kHeight, 2);
  // This is the same doubling as PixmanScaledCopy: each 64-pixel sprite fills 128 × 128.
  SetNearestScale(sprite.image, 0.5);
  for (auto _ : state)
    for (int i = 0; i < kSpritesPerPass; ++i) {
      int x, y;
      SpritePlace(i, 2 * kSprite, x, y);
      // The source origin stays at 0, 0 for every sprite; only the destination place changes.
      pixman_image_composite32(PIXMAN_OP_SRC, sprite.image, nullptr, frame.image, 0, 0, 0, 0, x, y, 2 * kSprite,
                               2 * kSprite);
    }
  CountPixels(state, int64_t{kSpritesPerPass} * 4 * kSprite * kSprite);
}
BENCHMARK(PixmanSprite64Scaled)->ArgName("bits")->Arg(24)->Arg(32);

void PixmanSprite64Blend(benchmark::State& state) {
  PixmanPicture sprite(FormatOf(state), kSprite, kSprite, 1);
  PixmanPicture frame(FormatOf(state), kWidth, kHeight, 2);
  const pixman_color_t half = {0, 0, 0, 0x8000};
  pixman_image_t* mask = pixman_image_create_solid_fill(&half);
  for (auto _ : state)
    for (int i = 0; i < kSpritesPerPass; ++i) {
      int x, y;
      SpritePlace(i, kSprite, x, y);
      pixman_image_composite32(PIXMAN_OP_OVER, sprite.image, mask, frame.image, 0, 0, 0, 0, x, y, kSprite, kSprite);
    }
  pixman_image_unref(mask);
  CountPixels(state, int64_t{kSpritesPerPass} * kSprite * kSprite);
}
BENCHMARK(PixmanSprite64Blend)->ArgName("bits")->Arg(24)->Arg(32);

}  // namespace
}  // namespace ixo::bench
