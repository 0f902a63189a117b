// Volume, balance and wave volume as the gains of each side, and the panorama
// and volume that give them.
#include "media/gstreamer/stereo_gains.h"

#include <gtest/gtest.h>

namespace ixo::media {
namespace {

TEST(StereoGains, PlayerVolumeBalanceAndMuteAsGains) {
  struct Case {
    int32_t volume, balance;
    bool mute;
    double left, right;
  } cases[] = {
      {0, 0, false, 1, 1},
      {-2000, 0, false, 0.1, 0.1},     // 20 dB down
      {-10000, 0, false, 0, 0},        // the bottom is silence, not -100 dB
      {-30000, 0, false, 0, 0},        // out of range, clamped
      {500, 0, false, 1, 1},           // above full, clamped
      {0, 10000, false, 0, 1},         // right only
      {0, -10000, false, 1, 0},        // left only
      {0, 2000, false, 0.1, 1},        // leaning right lowers the left by the balance
      {-2000, -4000, false, 0.1, 0.001},
      {0, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    const StereoGains gains = PlayerGains(c.volume, c.balance, c.mute);
    EXPECT_NEAR(gains.left, c.left, 1e-9) << c.volume << " " << c.balance;
    EXPECT_NEAR(gains.right, c.right, 1e-9) << c.volume << " " << c.balance;
  }
}

TEST(StereoGains, PanoramaAndVolumeGiveEachSide) {
  const StereoGains cases[] = {{1, 1}, {0.5, 0.25}, {0.2, 0.8}, {0, 1}, {1, 0}, {0, 0}};
  for (const StereoGains& gains : cases) {
    const PanoramaSetting setting = PanoramaFor(gains);
    // The simple panorama scales the side it turns away from by 1 - |panorama|.
    const double left = setting.volume * (setting.panorama > 0 ? 1 - setting.panorama : 1);
    const double right = setting.volume * (setting.panorama < 0 ? 1 + setting.panorama : 1);
    EXPECT_NEAR(left, gains.left, 1e-9) << gains.left << " " << gains.right;
    EXPECT_NEAR(right, gains.right, 1e-9) << gains.left << " " << gains.right;
    EXPECT_GE(setting.panorama, -1);
    EXPECT_LE(setting.panorama, 1);
  }
}

}  // namespace
}  // namespace ixo::media
