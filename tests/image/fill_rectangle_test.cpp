// Solid fills on 24- and 32-bit images: the rectangle's pixels take the colour,
// the fourth byte of 32-bit pixels and every pixel outside stay as they were,
// whichever vector unit fills the rows.
#include <gtest/gtest.h>

#include "image/kernels/vector_unit.h"
#include "image/rasterizer.h"
#include "tests/support/seeded_random.h"

namespace ixo::graphics {
namespace {

TEST(FillRectangleTest, PaintsTheClippedRectangleAndKeepsEverythingElse) {
  struct Case {
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {3, 2, 60, 5},      // inside, long enough for the vector loops and a tail
      {-4, -3, 200, 40},  // over every edge
      {10, 1, 11, 2},     // one pixel
      {20, 4, 20, 9},     // empty
  };
  using kernel::VectorUnit;
  for (const VectorUnit unit : {VectorUnit::kPortable, VectorUnit::kSse2, VectorUnit::kAvx2}) {
    kernel::LimitVectorUnit(unit);
    for (const int bits : {24, 32})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << static_cast<int>(unit) << " bits " << bits << " rectangle "
                                        << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        testing_support::SeededRandom random(7);
        Image image(67, 9, bits);
        for (int y = 0; y < image.height(); ++y)
          for (size_t x = 0; x < image.stride(); ++x) image.row(y)[x] = random.Byte();
        const Image before = image;
        FillRectangle(image, c.left, c.top, c.right, c.bottom, 0x336699);
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
            ASSERT_EQ(image.Pixel(x, y), inside ? 0x336699u : before.Pixel(x, y)) << x << "," << y;
            if (bits == 32) {
              ASSERT_EQ(image.row(y)[4 * x + 3], before.row(y)[4 * x + 3]) << x << "," << y;
            }
          }
      }
  }
  kernel::LimitVectorUnit(VectorUnit::kAvx2);
}

}  // namespace
}  // namespace ixo::graphics
