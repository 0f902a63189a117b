// The row kernels against the plain reference kernels on seeded random images of
// odd sizes, with random areas that reach past the images' edges and random
// effect and deform parameters. Set IXO_KERNEL_VERBOSE=1 to print each case.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "image/kernels/kernels.h"
#include "image/kernels/reference_kernels.h"
#include "image/kernels/vector_unit.h"
#include "tests/support/seeded_random.h"

namespace ixo::graphics {
namespace {

class KernelReferenceTest : public testing::Test {
 protected:
  int Between(int low, int high) { return random_.Between(low, high); }

  // wide stretches every horizontal size and position by that factor, so that
  // rows run through the vector loops and their tails.
  Image RandomImage(int wide) {
    Image image(Between(1, 23 * wide), Between(1, 19), Between(0, 1) ? 24 : 32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < static_cast<int>(image.stride()); ++x)
        // Few distinct values, so that key colours and ignored colours occur.
        image.row(y)[x] = static_cast<uint8_t>(Between(0, 3) * 85);
    return image;
  }

  CopyArea RandomArea(int wide) {
    if (Between(0, 3) == 0) {  // unscaled
      const int w = Between(1, 25 * wide), h = Between(1, 25);
      return {Between(-6, 20 * wide), Between(-6, 20), w, h, Between(-6, 20 * wide), Between(-6, 20), w, h};
    }
    return {Between(-6, 20 * wide), Between(-6, 20), Between(-2, 25 * wide), Between(-2, 25),
            Between(-6, 20 * wide), Between(-6, 20), Between(-2, 30 * wide), Between(-2, 30)};
  }

  EffectParameters RandomEffects() {
    EffectParameters effects;
    effects.mode = Between(0, 4);
    effects.x_step = Between(-1, 3);
    effects.y_step = Between(-1, 3);
    for (int k = 0; k < 3; ++k) {
      effects.opacity[k] = Between(0, 4) == 0 ? 100 : Between(-20, 130);
      effects.shift[k] = Between(0, 2) == 0 ? Between(-5, 7) : 0;
    }
    // One opacity for every channel takes the vector path of unscaled copies.
    if (Between(0, 3) == 0) effects.opacity.fill(Between(0, 1) ? 100 : Between(1, 100));
    effects.cycle_length = Between(-1, 4);
    return effects;
  }

  DeformParameters RandomDeform() {
    if (Between(0, 1) == 0) return {};
    return {Between(-3, 12), Between(-3, 12), Between(-3, 12), Between(-3, 12)};
  }

  static uint64_t Hash(uint64_t hash, const Image& image) {
    auto mix = [&](uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
    mix(static_cast<uint64_t>(image.width()));
    mix(static_cast<uint64_t>(image.height()));
    mix(static_cast<uint64_t>(image.bits_per_pixel()));
    for (int y = 0; y < image.height(); ++y)
      for (size_t x = 0; x < image.stride(); ++x) mix(image.row(y)[x]);
    return hash;
  }

  static bool Same(const Image& a, const Image& b) { return Hash(14695981039346656037ull, a) == Hash(14695981039346656037ull, b); }

  // Runs a case on copies of the images through both versions (on one image when
  // self is set) and compares every image afterwards.
  void Compare(const std::string& description, Image source, Image destination, bool self,
               const std::function<void(Image&, Image&, bool reference)>& run) {
    if (std::getenv("IXO_KERNEL_VERBOSE")) std::cout << description << "\n";
    Image fast_source = source, fast_destination = self ? source : destination;
    Image plain_source = source, plain_destination = self ? source : destination;
    if (self) {
      run(fast_destination, fast_destination, false);
      run(plain_destination, plain_destination, true);
    } else {
      run(fast_source, fast_destination, false);
      run(plain_source, plain_destination, true);
      ASSERT_TRUE(Same(fast_source, plain_source)) << description;
    }
    ASSERT_TRUE(Same(fast_destination, plain_destination)) << description;
    checksum_ = Hash(checksum_, fast_destination);
  }

  std::string Describe(const char* kernel, const CopyArea& a, const EffectParameters& e, const DeformParameters& d,
                       bool self) {
    std::ostringstream out;
    out << kernel << (self ? " self" : "") << " area " << a.sx << "," << a.sy << "," << a.sw << "," << a.sh << " -> "
        << a.dx << "," << a.dy << "," << a.dw << "," << a.dh << " mode " << e.mode << " steps " << e.x_step << ","
        << e.y_step << " opacity " << e.opacity[0] << "," << e.opacity[1] << "," << e.opacity[2] << " shift "
        << e.shift[0] << "," << e.shift[1] << "," << e.shift[2] << " cycle " << e.cycle_length << " deform "
        << d.top_left << "," << d.top_right << "," << d.bottom_left << "," << d.bottom_right;
    return out.str();
  }

  // One random case through every kernel and its reference.
  void RunRound(int wide) {
    const Image source = RandomImage(wide);
    const Image destination = RandomImage(wide);
    const CopyArea area = RandomArea(wide);
    const EffectParameters effects = RandomEffects();
    const DeformParameters deform = RandomDeform();
    const bool self = Between(0, 5) == 0;
    const bool transparent = Between(0, 1) == 0;
    const int32_t key = Between(0, 1) ? kAutomaticKey : Between(0, 3) * 0x555555;

    Compare(Describe("ScaledCopy", area, effects, deform, self), source, destination, self,
            [&](Image& s, Image& d, bool reference) {
              (reference ? reference::ScaledCopy : ScaledCopy)(s, d, area, effects, deform);
            });
    Compare(Describe("BlendedCopy", area, effects, deform, self), source, destination, self,
            [&](Image& s, Image& d, bool reference) {
              (reference ? reference::BlendedCopy : BlendedCopy)(s, d, area, transparent, key, effects, deform);
            });
    const uint32_t colour = static_cast<uint32_t>(Between(0, 0xFFFFFF));
    const int opacity = Between(-30, 140);
    Compare(Describe("TintedFill", area, effects, deform, false), source, destination, false,
            [&](Image&, Image& d, bool reference) {
              (reference ? reference::TintedFill : TintedFill)(d, area.dx, area.dy, area.dw, area.dh, colour, opacity);
            });
    const int channel = Between(0, 2);
    Compare(Describe("BrushPaint", area, effects, deform, self), source, destination, self,
            [&](Image& s, Image& d, bool reference) {
              (reference ? reference::BrushPaint : BrushPaint)(s, d, area.sx, area.sy, area.sw, area.sh, area.dx,
                                                               area.dy, colour, opacity, channel);
            });
    const auto operation = static_cast<RasterOperation>(Between(0, 10));
    Compare(Describe("RasterCopy", area, effects, deform, self), source, destination, self,
            [&](Image& s, Image& d, bool reference) {
              (reference ? reference::RasterCopy : RasterCopy)(s, d, area.sx, area.sy, area.sw, area.sh, area.dx,
                                                               area.dy, operation, colour);
            });
    const bool clockwise = Between(0, 1) == 0;
    Compare(Describe("RotateImage", area, effects, deform, self), source, destination, self,
            [&](Image& s, Image& d, bool reference) { (reference ? reference::RotateImage : RotateImage)(s, d, clockwise); });
    Image fast_image = destination, fast_other = source, plain_image = destination, plain_other = source;
    const uint32_t ignored = static_cast<uint32_t>(Between(0, 3) * 0x555555);
    const auto fast = CompareImages(fast_image, fast_other, area.sx, area.sy, area.sw, area.sh, area.dx, area.dy, ignored);
    const auto plain =
        reference::CompareImages(plain_image, plain_other, area.sx, area.sy, area.sw, area.sh, area.dx, area.dy, ignored);
    ASSERT_EQ(fast.has_value(), plain.has_value()) << Describe("CompareImages", area, effects, deform, false);
    if (fast) {
      EXPECT_EQ(fast->colour, plain->colour);
      EXPECT_EQ(fast->x, plain->x);
      EXPECT_EQ(fast->y, plain->y);
    }
  }

  testing_support::SeededRandom random_{20261211};
  uint64_t checksum_ = 14695981039346656037ull;
};

TEST_F(KernelReferenceTest, RowKernelsMatchTheReferenceOnRandomImages) {
  for (int round = 0; round < 1000 && !HasFatalFailure(); ++round) RunRound(1);
  // The seed gives the same images on every machine, so the results are pinned
  // too: a change that alters a row kernel and its reference alike passes the
  // comparison above but not this.
  EXPECT_EQ(checksum_, 0xc8698ac07164c396ull) << std::hex << "kernel checksum " << checksum_;
}

// Restores the widest vector unit however the test ends.
struct VectorUnitLimit {
  explicit VectorUnitLimit(kernel::VectorUnit unit) { kernel::LimitVectorUnit(unit); }
  ~VectorUnitLimit() { kernel::LimitVectorUnit(kernel::VectorUnit::kAvx2); }
};

// Wide rows on each vector unit this processor has, down to the portable loops
// that other processors run.
TEST_F(KernelReferenceTest, WideRowsMatchTheReferenceOnEveryVectorUnit) {
  using kernel::VectorUnit;
  for (const VectorUnit unit : {VectorUnit::kPortable, VectorUnit::kSse2, VectorUnit::kAvx2}) {
    if (unit > kernel::BestVectorUnit()) continue;
    SCOPED_TRACE(static_cast<int>(unit));
    const VectorUnitLimit limit(unit);
    EXPECT_EQ(kernel::ActiveVectorUnit(), unit);
    for (int round = 0; round < 300 && !HasFatalFailure(); ++round) RunRound(8);
  }
}

// Rotation works in square tiles and 4×4 blocks: sizes on both sides of those
// edges, every pair of depths, both directions, every vector unit.
TEST_F(KernelReferenceTest, RotationMatchesTheReferenceAcrossTileAndBlockEdges) {
  using kernel::VectorUnit;
  const int sides[] = {1, 3, 4, 5, 31, 32, 33, 67};
  for (const VectorUnit unit : {VectorUnit::kPortable, VectorUnit::kSse2, VectorUnit::kAvx2}) {
    if (unit > kernel::BestVectorUnit()) continue;
    const VectorUnitLimit limit(unit);
    for (const int width : sides)
      for (const int height : sides)
        for (const int bits : {24, 32})
          for (const int destination_bits : {24, 32})
            for (const bool clockwise : {true, false}) {
              Image source(width, height, bits);
              for (int y = 0; y < height; ++y)
                for (size_t x = 0; x < source.stride(); ++x) source.row(y)[x] = random_.Byte();
              // Narrower than the turned source (it grows) and taller (its last rows keep their pixels).
              Image destination(height - height / 4, width + 2, destination_bits);
              for (int y = 0; y < destination.height(); ++y)
                for (size_t x = 0; x < destination.stride(); ++x) destination.row(y)[x] = random_.Byte();
              std::ostringstream description;
              description << "RotateImage unit " << static_cast<int>(unit) << " " << width << "x" << height << " "
                          << bits << "->" << destination_bits << (clockwise ? " clockwise" : " anticlockwise");
              Compare(description.str(), source, destination, false, [&](Image& s, Image& d, bool reference) {
                (reference ? reference::RotateImage : RotateImage)(s, d, clockwise);
              });
              if (HasFatalFailure()) return;
            }
  }
}

// Unscaled blends between images of one depth run over whole rows, and keyed
// ones over the runs between key-coloured pixels: rows long enough for every
// vector width, sources of few colours so that keys come in runs of every
// length, opacities that copy, blend alike, or differ per channel.
TEST_F(KernelReferenceTest, UnscaledRowBlendsMatchTheReference) {
  using kernel::VectorUnit;
  const std::array<int, 3> opacities[] = {{100, 100, 100}, {50, 50, 50}, {30, 100, 0}, {0, 0, 0}};
  for (const VectorUnit unit : {VectorUnit::kPortable, VectorUnit::kSse2, VectorUnit::kAvx2}) {
    if (unit > kernel::BestVectorUnit()) continue;
    const VectorUnitLimit limit(unit);
    for (const int bits : {24, 32})
      for (const int width : {7, 33, 100, 161})
        for (const auto& opacity : opacities)
          for (const bool transparent : {false, true}) {
            Image source(width + 4, 5, bits), destination(width + 9, 6, bits);
            for (int y = 0; y < source.height(); ++y)
              for (size_t x = 0; x < source.stride(); ++x)  // two values: about one pixel in eight is the key
                source.row(y)[x] = static_cast<uint8_t>(Between(0, 1) * 0x55);
            for (int y = 0; y < destination.height(); ++y)
              for (size_t x = 0; x < destination.stride(); ++x) destination.row(y)[x] = random_.Byte();
            EffectParameters effects;
            effects.opacity = opacity;
            const CopyArea area{2, 0, width, 5, 3, 1, width, 5};
            Compare(Describe("BlendedCopy", area, effects, {}, false) + (transparent ? " keyed" : "") + " bits " +
                        std::to_string(bits) + " unit " + std::to_string(static_cast<int>(unit)),
                    source, destination, false, [&](Image& s, Image& d, bool reference) {
                      (reference ? reference::BlendedCopy : BlendedCopy)(s, d, area, transparent, 0x555500, effects,
                                                                         {});
                    });
            if (HasFatalFailure()) return;
          }
  }
}

// Plain scaled copies between images of one depth copy by a column map and
// repeat rows: scales up, down and odd, areas clipped on every side, row steps.
TEST_F(KernelReferenceTest, NearestRowsMatchTheReference) {
  using kernel::VectorUnit;
  const CopyArea areas[] = {
      {0, 0, 20, 7, 0, 0, 61, 19},      // up, uneven
      {3, 1, 70, 18, 2, 0, 23, 6},      // down
      {-5, -2, 33, 9, -7, -3, 97, 20},  // negative source and destination corners
      {10, 2, 60, 15, 40, 5, 120, 30},  // past the destination's right and bottom edges
  };
  for (const VectorUnit unit : {VectorUnit::kPortable, VectorUnit::kSse2, VectorUnit::kAvx2}) {
    if (unit > kernel::BestVectorUnit()) continue;
    const VectorUnitLimit limit(unit);
    for (const int bits : {24, 32})
      for (const CopyArea& area : areas)
        for (const int y_step : {1, 2}) {
          Image source(77, 20, bits), destination(101, 24, bits);
          for (Image* image : {&source, &destination})
            for (int y = 0; y < image->height(); ++y)
              for (size_t x = 0; x < image->stride(); ++x) image->row(y)[x] = random_.Byte();
          EffectParameters effects;
          effects.y_step = y_step;
          Compare(Describe("ScaledCopy", area, effects, {}, false) + " bits " + std::to_string(bits) + " unit " +
                      std::to_string(static_cast<int>(unit)),
                  source, destination, false, [&](Image& s, Image& d, bool reference) {
                    (reference ? reference::ScaledCopy : ScaledCopy)(s, d, area, effects, {});
                  });
          if (HasFatalFailure()) return;
        }
  }
}

// Mode 2 holds a blended colour over cycle length + 1 pixels, the count running
// on from row to row: cycle lengths that hold nothing, a few pixels and more
// than a vector, on rows whose widths end groups at every phase.
TEST_F(KernelReferenceTest, HeldColoursMatchTheReferenceForEveryCycleLength) {
  using kernel::VectorUnit;
  for (const VectorUnit unit : {VectorUnit::kPortable, VectorUnit::kSse2, VectorUnit::kAvx2}) {
    if (unit > kernel::BestVectorUnit()) continue;
    const VectorUnitLimit limit(unit);
    for (const int cycle_length : {-1, 0, 1, 2, 3, 7, 8, 9, 100})
      for (const int width : {1, 5, 37, 70})
        for (const int bits : {24, 32}) {
          Image source(width + 3, 6, bits), destination(width + 5, 7, bits);
          for (Image* image : {&source, &destination})
            for (int y = 0; y < image->height(); ++y)
              for (size_t x = 0; x < image->stride(); ++x) image->row(y)[x] = random_.Byte();
          EffectParameters effects;
          effects.mode = 2;
          effects.cycle_length = cycle_length;
          effects.opacity = {Between(1, 100), Between(1, 100), Between(1, 100)};
          const CopyArea area{1, 0, width, 6, 2, 1, width, 6};
          Compare(Describe("BlendedCopy", area, effects, {}, false) + " bits " + std::to_string(bits), source,
                  destination, false, [&](Image& s, Image& d, bool reference) {
                    (reference ? reference::BlendedCopy : BlendedCopy)(s, d, area, false, 0, effects, {});
                  });
          if (HasFatalFailure()) return;
        }
  }
}

}  // namespace
}  // namespace ixo::graphics
