// Pixel kernel benchmark on a 1920×1080 picture, in megapixels per second (the
// MP/s counter), on 24- and 32-bit images, beside memcpy of the same bytes (the
// ceiling: a kernel reads and writes at least that much) and beside pixman doing
// the closest operation (pixman_partners.cpp). After the run it prints the
// ratios between kernels and their partners, all from this one run.
//
// Usage: build/bench/kernels_bench [--benchmark_filter=REGEX] [--benchmark_repetitions=N]
// On a shared machine add --benchmark_enable_random_interleaving=true with
// repetitions: pixman's benchmarks otherwise all run at the end, under whatever
// load the machine has then, and the ratios (taken between medians) drift.
#include <benchmark/benchmark.h>

#include <cstring>

#include "image/kernels/kernels.h"
#include "image/kernels/reference_kernels.h"
#include "image/rasterizer.h"
#include "kernel_bench_support.h"
#include "ratio_reporter.h"

namespace ixo::bench {
namespace {

using namespace graphics;

// The first argument of every benchmark in this file is the bit depth, 24 or 32. Picture and Image
// receive it as their bits.
int Bits(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// This is the ceiling that the ratio table divides raster invert and compare by: a straight copy
// of the picture's bytes, counted in the same MP/s as the kernels.
void Memcpy(benchmark::State& state) {
  const Image source = Picture(kWidth, kHeight, 1, Bits(state));
  Image destination(kWidth, kHeight, Bits(state));
  // Stride times height counts each row's padding as well as its pixels.
  const size_t bytes = source.stride() * kHeight;
  for (auto _ : state) {
    std::memcpy(destination.row(0), source.row(0), bytes);
    // ClobberMemory makes the compiler assume the copied bytes are read, so the memcpy cannot be
    // dropped from the loop.
    benchmark::ClobberMemory();
  }
  CountPixels(state);
}
BENCHMARK(Memcpy)->ArgName("bits")->Arg(24)->Arg(32);

void Raster(benchmark::State& state) {
  // Seeds 1 and 2 give the source and the destination different random contents.
  Image source = Picture(kWidth, kHeight, 1, Bits(state));
  Image destination = Picture(kWidth, kHeight, 2, Bits(state));
  // The second argument is the RasterOperation's underlying number. The registrations below cast
  // the enumerators to int, so that number also appears in the benchmark's name.
  const auto operation = static_cast<RasterOperation>(state.range(1));
  // The whole frame is copied from origin to origin, and the colour argument is passed on every
  // run, whatever the operation.
  for (auto _ : state) RasterCopy(source, destination, 0, 0, kWidth, kHeight, 0, 0, operation, 0x336699);
  CountPixels(state);
}
BENCHMARK(Raster)->Name("RasterCopy")->ArgNames({"bits", "operation"})
    ->Args({24, int(RasterOperation::kSourceCopy)})->Args({32, int(RasterOperation::kSourceCopy)})
    ->Args({24, int(RasterOperation::kSourceInvert)})->Args({32, int(RasterOperation::kSourceInvert)});

// Half-size picture scaled up to the full size (the odd width: to an odd size).
template <auto Kernel>
void Scaled(benchmark::State& state) {
  // Width is 1920 or 1917. With 1917 the source is 958 wide, so 958 source columns spread over
  // 1917 destination columns instead of an exact doubling.
  const int width = static_cast<int>(state.range(1));
  Image source = Picture(width / 2, kHeight / 2, 1, Bits(state));
  Image destination(width, kHeight, Bits(state));
  // The braced list gives the source rectangle, origin and size, and then the destination
  // rectangle. The two empty lists are left at their defaults.
  for (auto _ : state) Kernel(source, destination, {0, 0, width / 2, kHeight / 2, 0, 0, width, kHeight}, {}, {});
  // The rate counts destination pixels, the ones written: 1917 × 1080 for the odd width rather
  // than kPixels.
  CountPixels(state, int64_t{width} * kHeight);
}
BENCHMARK(Scaled<ScaledCopy>)->Name("ScaledCopy")->ArgNames({"bits", "width"})
    ->Args({24, kWidth})->Args({32, kWidth})->Args({24, kOddWidth})->Args({32, kOddWidth});
// The reference kernel runs only at 24 bits and full width. No ratio in Ratios() names it, so it
// shows only in the console table.
BENCHMARK(Scaled<reference::ScaledCopy>)->Name("ScaledCopy/reference")->ArgNames({"bits", "width"})->Args({24, kWidth});

void ScaledCopyDeformed(benchmark::State& state) {
  Image source = Picture(kWidth / 2, kHeight / 2, 1, Bits(state));
  Image destination(kWidth, kHeight, Bits(state));
  for (auto _ : state)
    ScaledCopy(source, destination, {0, 0, kWidth / 2, kHeight / 2, 0, 0, kWidth, kHeight}, {}, {40, 0, 0, 40});
  CountPixels(state);
}
BENCHMARK(ScaledCopyDeformed)->ArgName("bits")->Arg(24);

template <auto Kernel>
void Blended(benchmark::State& state) {
  // The arguments, in order, are bits, keyed flag, opacity and width, as the ArgNames of the
  // registrations list them.
  const int width = static_cast<int>(state.range(3));
  Image source = Picture(width, kHeight, 1, Bits(state));
  Image destination = Picture(width, kHeight, 2, Bits(state));
  EffectParameters effects;
  const int opacity = static_cast<int>(state.range(2));
  // The same opacity goes into each of the three entries of effects.opacity.
  effects.opacity = {opacity, opacity, opacity};
  const bool keyed = state.range(1) != 0;
  for (auto _ : state)
    Kernel(source, destination, {0, 0, width, kHeight, 0, 0, width, kHeight}, keyed, 0x123456, effects, {});
  CountPixels(state, int64_t{width} * kHeight);
}
// Opacity 50, and the keyed copy at opacity 100 that lays sprites down.
BENCHMARK(Blended<BlendedCopy>)->Name("BlendedCopy")->ArgNames({"bits", "keyed", "opacity", "width"})
    ->Args({24, 0, 50, kWidth})->Args({32, 0, 50, kWidth})->Args({24, 1, 50, kWidth})->Args({32, 1, 50, kWidth})
    ->Args({24, 1, 100, kWidth})->Args({32, 1, 100, kWidth})->Args({24, 0, 50, kOddWidth})
    ->Args({32, 0, 50, kOddWidth});
// The reference kernel runs at one setting only: 24 bits, unkeyed, opacity 50, full width.
BENCHMARK(Blended<reference::BlendedCopy>)->Name("BlendedCopy/reference")
    ->ArgNames({"bits", "keyed", "opacity", "width"})->Args({24, 0, 50, kWidth});

// This is the same unkeyed, full-width blend at opacity 50 as Blended, with effects.mode set to 2.
void BlendedCopyMode2(benchmark::State& state) {
  Image source = Picture(kWidth, kHeight, 1, Bits(state));
  Image destination = Picture(kWidth, kHeight, 2, Bits(state));
  EffectParameters effects;
  effects.mode = 2;
  effects.opacity = {50, 50, 50};
  for (auto _ : state)
    BlendedCopy(source, destination, {0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight}, false, 0, effects, {});
  CountPixels(state);
}
BENCHMARK(BlendedCopyMode2)->ArgName("bits")->Arg(24)->Arg(32);

template <auto Kernel>
void Tinted(benchmark::State& state) {
  Image image = Picture(kWidth, kHeight, 1, Bits(state));
  // range(1) is the opacity, 50 or 100. The kernel changes the picture in place, so each pass
  // tints the result of the one before.
  for (auto _ : state) Kernel(image, 0, 0, kWidth, kHeight, 0x336699, static_cast<int>(state.range(1)));
  CountPixels(state);
}
BENCHMARK(Tinted<TintedFill>)->Name("TintedFill")->ArgNames({"bits", "opacity"})
    ->Args({24, 50})->Args({32, 50})->Args({24, 100})->Args({32, 100});
BENCHMARK(Tinted<reference::TintedFill>)->Name("TintedFill/reference")->ArgNames({"bits", "opacity"})->Args({24, 50});

void SolidFill(benchmark::State& state) {
  // A blank Image is used rather than a Picture, because the fill overwrites every pixel and the
  // starting contents do not matter.
  Image image(kWidth, kHeight, Bits(state));
  for (auto _ : state) FillRectangle(image, 0, 0, kWidth, kHeight, 0x336699);
  CountPixels(state);
}
BENCHMARK(SolidFill)->ArgName("bits")->Arg(24)->Arg(32);

template <auto Kernel>
void Brush(benchmark::State& state) {
  // The mask is a random picture at the same depth as the destination, so its bytes vary across
  // the whole frame.
  Image mask = Picture(kWidth, kHeight, 1, Bits(state));
  Image destination = Picture(kWidth, kHeight, 2, Bits(state));
  for (auto _ : state) Kernel(mask, destination, 0, 0, kWidth, kHeight, 0, 0, 0x336699, 80, 1);
  CountPixels(state);
}
BENCHMARK(Brush<BrushPaint>)->Name("BrushPaint")->ArgName("bits")->Arg(24)->Arg(32);
BENCHMARK(Brush<reference::BrushPaint>)->Name("BrushPaint/reference")->ArgName("bits")->Arg(24);

void Compare(benchmark::State& state) {
  Image image = Picture(kWidth, kHeight, 1, Bits(state));
  Image other = image;
  // DoNotOptimize keeps the comparison's result in use, so the call cannot be removed as dead
  // code.
  for (auto _ : state) benchmark::DoNotOptimize(CompareImages(image, other, 0, 0, kWidth, kHeight, 0, 0, 0x010203));
  CountPixels(state);
}
BENCHMARK(Compare)->Name("CompareImages")->ArgName("bits")->Arg(24)->Arg(32);

void Rotate(benchmark::State& state) {
  Image source = Picture(kWidth, kHeight, 1, Bits(state));
  // The destination swaps width and height, 1080 × 1920, to hold the turned picture. The pixel
  // count is unchanged, so the default CountPixels fits.
  Image destination(kHeight, kWidth, Bits(state));
  for (auto _ : state) RotateImage(source, destination, true);
  CountPixels(state);
}
BENCHMARK(Rotate)->Name("RotateImage")->ArgName("bits")->Arg(24)->Arg(32);

// 64×64 sprites over the frame: scaled up twice, and blended (keyed or not).
void SpriteScaled(benchmark::State& state) {
  Image sprite = Picture(kSprite, kSprite, 1, Bits(state));
  Image frame = Picture(kWidth, kHeight, 2, Bits(state));
  for (auto _ : state)
    for (int i = 0; i < kSpritesPerPass; ++i) {
      int x, y;
      // Placement uses the scaled size, 128, so every sprite stays inside the frame. For i = 5, x
      // = 1985 mod 1792 = 193 and y = 1055 mod 952 = 103.
      SpritePlace(i, 2 * kSprite, x, y);
      ScaledCopy(sprite, frame, {0, 0, kSprite, kSprite, x, y, 2 * kSprite, 2 * kSprite}, {}, {});
    }
  // Each pass writes 256 sprites of 128 × 128 destination pixels, 4 194 304 in all, which is what
  // 4 × kSprite × kSprite counts.
  CountPixels(state, int64_t{kSpritesPerPass} * 4 * kSprite * kSprite);
}
BENCHMARK(SpriteScaled)->Name("Sprite64/ScaledCopy")->ArgName("bits")->Arg(24)->Arg(32);

void SpriteBlended(benchmark::State& state) {
  Image sprite = Picture(kSprite, kSprite, 1, Bits(state));
  Image frame = Picture(kWidth, kHeight, 2, Bits(state));
  EffectParameters effects;
  const int opacity = static_cast<int>(state.range(2));
  effects.opacity = {opacity, opacity, opacity};
  const bool keyed = state.range(1) != 0;
  for (auto _ : state)
    for (int i = 0; i < kSpritesPerPass; ++i) {
      int x, y;
      // These sprites are unscaled, so the place is computed with the 64-pixel size.
      SpritePlace(i, kSprite, x, y);
      BlendedCopy(sprite, frame, {0, 0, kSprite, kSprite, x, y, kSprite, kSprite}, keyed, 0x123456, effects, {});
    }
  // The count is 256 × 64 × 64 = 1 048 576 pixels per pass.
  CountPixels(state, int64_t{kSpritesPerPass} * kSprite * kSprite);
}
BENCHMARK(SpriteBlended)->Name("Sprite64/BlendedCopy")->ArgNames({"bits", "keyed", "opacity"})
    ->Args({24, 0, 50})->Args({32, 0, 50})->Args({24, 1, 100})->Args({32, 1, 100});

// Each ratio pairs two benchmark names for RatioReporter. Each name must match the console name
// exactly, Name followed by "/argname:value" for each argument, or the ratio is skipped at print
// time.
std::vector<Ratio> Ratios() {
  std::vector<Ratio> ratios;
  auto add = [&](std::string label, std::string top, std::string bottom) {
    ratios.push_back({std::move(label), std::move(top), std::move(bottom)});
  };
  // These width segments spell out kWidth and kOddWidth as numbers and must change with them.
  const std::string full = "/width:1920", odd = "/width:1917";
  for (const char* bits : {"24", "32"}) {
    const std::string b = std::string("/bits:") + bits;
    const std::string depth = std::string(" ") + bits + "-bit";
    // Every pixman denominator is the 32-bit x8r8g8b8 run, even for the 24-bit kernels.
    add("scaled copy" + depth + " / pixman nearest 32", "ScaledCopy" + b + full, "PixmanScaledCopy/bits:32");
    add("scaled copy odd width" + depth + " / pixman nearest 32", "ScaledCopy" + b + odd,
        "PixmanScaledCopy/bits:32");
    add("rotate 90" + depth + " / pixman rotate 32", "RotateImage" + b, "PixmanRotate/bits:32");
    add("blend 50" + depth + " / pixman blend 32", "BlendedCopy" + b + "/keyed:0/opacity:50" + full,
        "PixmanBlend/bits:32");
    add("blend 50 odd width" + depth + " / pixman blend 32", "BlendedCopy" + b + "/keyed:0/opacity:50" + odd,
        "PixmanBlend/bits:32");
    add("keyed blend 50" + depth + " / pixman blend 32", "BlendedCopy" + b + "/keyed:1/opacity:50" + full,
        "PixmanBlend/bits:32");
    add("keyed copy 100" + depth + " / pixman blend 32", "BlendedCopy" + b + "/keyed:1/opacity:100" + full,
        "PixmanBlend/bits:32");
    add("blend mode 2" + depth + " / pixman blend 32", "BlendedCopyMode2" + b, "PixmanBlend/bits:32");
    add("brush through mask" + depth + " / pixman masked 32", "BrushPaint" + b, "PixmanBrush/bits:32");
    add("tinted fill 50" + depth + " / pixman tint 32", "TintedFill" + b + "/opacity:50", "PixmanTint/bits:32");
    add("solid fill" + depth + " / pixman fill 32", "SolidFill" + b, "PixmanFill/bits:32");
    // The numerator hard-codes operation 2, so it depends on RasterOperation's numbering rather
    // than naming the enumerator.
    add("raster invert" + depth + " / memcpy", "RasterCopy" + b + "/operation:2", "Memcpy" + b);
    add("compare" + depth + " / memcpy", "CompareImages" + b, "Memcpy" + b);
    add("64x64 scaled sprites" + depth + " / pixman 32", "Sprite64/ScaledCopy" + b, "PixmanSprite64Scaled/bits:32");
    add("64x64 blend 50" + depth + " / pixman 32", "Sprite64/BlendedCopy" + b + "/keyed:0/opacity:50",
        "PixmanSprite64Blend/bits:32");
    // The same kernel and settings run at two call sizes, so this ratio shows what per-call set-up
    // costs: 256 small calls against one large one.
    add("64x64 blend 50 / full-frame blend 50" + depth, "Sprite64/BlendedCopy" + b + "/keyed:0/opacity:50",
        "BlendedCopy" + b + "/keyed:0/opacity:50" + full);
  }
  // Each pattern's %s takes the bit depth. Each pair then gives the 32-bit over 24-bit ratio of
  // one kernel at one setting.
  const char* kernels[][2] = {{"scaled copy", "ScaledCopy/bits:%s/width:1920"},
                              {"blend 50", "BlendedCopy/bits:%s/keyed:0/opacity:50/width:1920"},
                              {"keyed blend 50", "BlendedCopy/bits:%s/keyed:1/opacity:50/width:1920"},
                              {"blend mode 2", "BlendedCopyMode2/bits:%s"},
                              {"tinted fill 50", "TintedFill/bits:%s/opacity:50"},
                              {"solid fill", "SolidFill/bits:%s"},
                              {"brush through mask", "BrushPaint/bits:%s"},
                              {"raster invert", "RasterCopy/bits:%s/operation:2"},
                              {"compare", "CompareImages/bits:%s"},
                              {"rotate 90", "RotateImage/bits:%s"}};
  for (const auto& [label, pattern] : kernels) {
    // 128 bytes hold the longest pattern with its bits filled in, which is about 50 characters.
    char name32[128], name24[128];
    std::snprintf(name32, sizeof name32, pattern, "32");
    std::snprintf(name24, sizeof name24, pattern, "24");
    add(std::string(label) + " 32-bit / 24-bit", name32, name24);
  }
  return ratios;
}

}  // namespace
}  // namespace ixo::bench

// Initialize removes the flags it understands from argv. Anything left over is reported and ends
// the program with 1 before any benchmark runs.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The ratios are handed over before the run, and the reporter fills in its rates as runs are
  // reported.
  ixo::bench::RatioReporter reporter(ixo::bench::Ratios());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The table is printed after RunSpecifiedBenchmarks returns, once every run and median has been
  // recorded.
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
