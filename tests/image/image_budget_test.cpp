// Pixels within the engine's memory budget: images in a memory slot or a back
// buffer are charged for their pixels, a growth past the budget is refused and
// leaves the image as it was, and released images give their bytes back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/memory_budget.h"
#include "families/draw/draw_state.h"
#include "image/image.h"
#include "interp/engine.h"
#include "tests/support/script_test.h"
#include "windows/engine_windows.h"

namespace ixo {
namespace {

using graphics::Image;

constexpr uint32_t kWhite = 0xFFFFFF;

TEST(ImageAccount, ChargesThePixelsOfItsPlaceAndNotOfTemporaries) {
  MemoryBudget budget(1 << 20);
  {
    Image image(100, 100, 24, &budget);
    // 100 pixels at 24 bits make rows of 300 bytes, so 100 rows are charged 30000.
    EXPECT_EQ(budget.used(), 300u * 100);
    image.Resize(200, 100);
    // Doubling the width doubles each row to 600 bytes.
    EXPECT_EQ(budget.used(), 600u * 100);
    image.ConvertTo(32);
    // At 32 bits each of the 200 pixels takes 4 bytes, making rows of 800.
    EXPECT_EQ(budget.used(), 800u * 100);
    Image copy = image;  // a temporary
    // The copy is an image outside the budget, so the charge stays at 80000.
    EXPECT_EQ(budget.used(), 800u * 100);
    image = Image(10, 10);  // the place keeps its account and takes the new pixels
    // The old 80000 is given back and only the new pixels are charged: 10 rows of 32 bytes each.
    EXPECT_EQ(budget.used(), 32u * 10);
    Image moved = std::move(image);  // the pixels go, with their charge
    // The charge goes with the pixels into the new image, so the total stays at 320.
    EXPECT_EQ(budget.used(), 32u * 10);
  }
  // Once both images are gone, every byte they held is back in the budget.
  EXPECT_EQ(budget.used(), 0u);
}

// Each operation carries a name so that SCOPED_TRACE shows which one failed.
struct RefusedOperation {
  const char* name;
  std::function<void(Image&)> run;
};

// 300×300 at 24 bits takes 270000 of the 512 KB; each operation needs more.
TEST(ImageAccount, ARefusedGrowthLeavesTheImageAsItWas) {
  // This image has no budget, so building it charges nothing; copying it in would need 1200 × 400
  // = 480000 bytes.
  const Image bigger(400, 400);
  const std::vector<RefusedOperation> operations = {
      {"resize", [](Image& image) { image.Resize(400, 400); }},
      {"grow", [](Image& image) { image.GrowTo(500, 300); }},
      {"convert", [](Image& image) { image.ConvertTo(32); }},
      {"copy", [&](Image& image) { image = bigger; }},
      {"move a temporary in", [](Image& image) { image = Image(400, 400); }},
  };
  // With 524288 bytes and 270000 taken, 254288 remain; the cheapest operation, the 32-bit
  // conversion, needs 1200 × 300 = 360000.
  for (const RefusedOperation& operation : operations) {
    SCOPED_TRACE(operation.name);
    // Each operation gets a fresh budget, so a charge left by one case cannot affect the next.
    MemoryBudget budget(512 << 10);
    Image image(300, 300, 24, &budget);
    // A marked pixel shows that the contents survive the refusal, as well as the size and depth.
    image.SetPixel(7, 7, kWhite);
    EXPECT_THROW(operation.run(image), MemoryLimitExceeded);
    EXPECT_EQ(image.width(), 300);
    EXPECT_EQ(image.height(), 300);
    EXPECT_EQ(image.bits_per_pixel(), 24);
    EXPECT_EQ(image.Pixel(7, 7), kWhite);
    // The charge is still 270000, so a refused attempt gives back anything it reserved.
    EXPECT_EQ(budget.used(), 900u * 300);
  }
}

// The refusal is found with find, so a report may carry other text around this message.
constexpr const char* kRefused = "Not enough memory : the object's data would pass its limit of 4 MB.";

class ImageBudgetTest : public ScriptTest {
 protected:
  // The 4 MB limit is 4194304 bytes, shared by everything the engine charges.
  ImageBudgetTest() { engine().memory.set_limit(uint64_t{4} << 20); }

  Result Draw(const std::vector<std::string>& path, const std::vector<std::string>& parameters = {}) {
    std::vector<std::string> full = {"draw"};
    full.insert(full.end(), path.begin(), path.end());
    return Command(full, parameters);
  }
  // Names count down from -1 while the slots count up from 0: name -1 is slot 0 and -2 is slot 1.
  Image& Memory(int name) { return *graphics::DrawStateOf(engine()).memory.Get(-name - 1); }
  bool LastReportIsRefusal() const {
    return !reports().empty() && reports().back().find(kRefused) != std::string::npos;
  }
};

struct DrawCase {
  const char* name;
  std::vector<std::string> path;  // after "draw"
  std::vector<std::string> parameters;
};

// Image -1 is 600×600 (1.08 MB) and -2 1000×800 (2.4 MB): each operation would
// make -1 take more than the remaining 0.7 MB.
TEST_F(ImageBudgetTest, DrawingThatWouldPassTheBudgetIsRefused) {
  // 1080000 + 2400000 = 3480000 of the 4194304 are taken, leaving 714304.
  const std::vector<DrawCase> cases = {
      {"size", {"-1", "size"}, {"2000", "2000"}},
      {"line far out", {"-1", "line"}, {"0", "0", "2000", "2000"}},
      {"pixel format", {"-1", "pixelformat"}, {"32"}},
      {"copy of a bigger image", {"-1", "copyfrom", "-2"}, {}},
      {"rotation of a bigger image", {"-1", "rotate", "-2"}, {"1"}},
  };
  Draw({"-1", "size"}, {"600", "600"});
  Draw({"-1", "setpixel"}, {"5", "5", std::to_string(kWhite)});
  Draw({"-2", "size"}, {"1000", "800"});
  // Each case is checked against this total, so a refused case must leave the budget exactly as it
  // found it.
  const uint64_t used = engine().memory.used();
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t reports_before = reports().size();
    // A refused command gives no result and adds exactly one report.
    EXPECT_EQ(Draw(c.path, c.parameters), kNoResult);
    EXPECT_EQ(reports().size(), reports_before + 1);
    EXPECT_TRUE(LastReportIsRefusal()) << AllReports();
    EXPECT_EQ(Memory(-1).width(), 600);
    EXPECT_EQ(Memory(-1).height(), 600);
    EXPECT_EQ(Memory(-1).bits_per_pixel(), 24);
    EXPECT_EQ(Memory(-1).Pixel(5, 5), kWhite);
    EXPECT_EQ(engine().memory.used(), used);
  }
}

TEST_F(ImageBudgetTest, ARefusedImageLetsTheEventGoOnAndDeletingOneGivesItsPixelsBack) {
  // -1 takes 3000000 bytes, so sizing -2 to the same size is refused; deleting -1 frees those
  // bytes and the second resize of -2 succeeds.
  Run("event.initialize()\n"
      "  draw.-1.size(1000,1000)\n"
      "  draw.-2.size(1000,1000)\n"
      "  &refused = draw.-2.width()\n"
      "  draw.mem.delete(-1)\n"
      "  draw.-2.size(1000,1000)\n"
      "  &grown = draw.-2.width()\n"
      "event.end()\n");
  // There is only one report, so the event ran on past the refusal without stopping.
  ASSERT_EQ(reports().size(), 1u) << AllReports();
  EXPECT_TRUE(LastReportIsRefusal());
  // After the refusal -2 keeps its width of 1.
  EXPECT_EQ(Var("refused"), "1");
  EXPECT_EQ(Var("grown"), "1000");
}

TEST_F(ImageBudgetTest, BackBuffersShareTheBudgetWithMemoryImages) {
  EngineWindows& windows = runner().windows();
  // The window's back buffer is charged to the same engine budget as the memory images.
  CreateEngineWindow(windows, 0);
  EnsureBackBuffer(windows, 0);
  // The 3000000 bytes of the main buffer leave too little for another 1000 × 1000 image.
  Draw({"main", "size"}, {"1000", "1000"});
  EXPECT_EQ(Draw({"main", "width"}), Result("1000"));
  Draw({"-1", "size"}, {"1000", "1000"});
  EXPECT_TRUE(LastReportIsRefusal());
  // The refused image keeps its width of 1.
  EXPECT_EQ(Memory(-1).width(), 1);
  // Unloading the window gives back its buffer's bytes, so the same request now succeeds.
  UnloadWindow(windows, 0);
  Draw({"-1", "size"}, {"1000", "1000"});
  EXPECT_EQ(Memory(-1).width(), 1000);
  EXPECT_EQ(reports().size(), 1u) << AllReports();
}

}  // namespace
}  // namespace ixo
