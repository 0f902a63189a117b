// The wave volume's two levels against a server stream's volume per channel.
#include "media/pulse/server_volume_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/media/pulse/channel_volumes.h"
#include "tests/media/pulse/print_wave_volume.h"

namespace ixo::media::pulse {
namespace {

// The round trip is checked for all 65536 levels. ASSERT stops at the first mismatch instead of
// reporting thousands.
TEST(ServerVolumeMappingTest, EveryLevelComesBackFromTheServersScaleAsItWent) {
  EXPECT_EQ(ServerVolumeOf(0), PA_VOLUME_MUTED);
  EXPECT_EQ(ServerVolumeOf(65535), PA_VOLUME_NORM);
  // The quietest level is not silence.
  EXPECT_EQ(ServerVolumeOf(1), PA_VOLUME_MUTED + 1);
  for (unsigned level = 0; level <= 65535; ++level)
    ASSERT_EQ(LevelOf(ServerVolumeOf(static_cast<uint16_t>(level))), level);
}

// Server volumes above PA_VOLUME_NORM, up to PA_VOLUME_MAX, all read as the top level.
TEST(ServerVolumeMappingTest, AmplifiedVolumesReadAsFull) {
  for (pa_volume_t volume : {PA_VOLUME_NORM, PA_VOLUME_NORM + 1, PA_VOLUME_NORM * 3 / 2, PA_VOLUME_MAX})
    EXPECT_EQ(LevelOf(volume), 65535) << volume;
}

// Left positions such as rear-left and front-left-of-center get 1000, and right ones such as
// top-rear-right get 30000. Channels on neither side, such as mono, front-center and lfe, get the
// larger 30000. A map with no side channel, like front-center,lfe, reads back 30000 on both sides.
TEST(ServerVolumeMappingTest, EachChannelTakesItsSidesLevelAndTheOthersTheLarger) {
  const platform::WaveVolume volume = {.left = 1000, .right = 30000};
  // (channel map, the level each channel gets, the levels read back)
  const struct {
    const char* map;
    std::vector<uint16_t> channel_levels;
    platform::WaveVolume read;
  } cases[] = {
      {"front-left,front-right", {1000, 30000}, volume},
      {"front-right,front-left", {30000, 1000}, volume},
      {"mono", {30000}, {.left = 30000, .right = 30000}},
      {"front-left,front-right,front-center,lfe,rear-left,rear-right", {1000, 30000, 30000, 30000, 1000, 30000},
       volume},
      {"side-left,side-right,rear-left,rear-right", {1000, 30000, 1000, 30000}, volume},
      {"front-left-of-center,front-center,top-rear-right", {1000, 30000, 30000}, volume},
      {"front-center,lfe", {30000, 30000}, {.left = 30000, .right = 30000}},
  };
  // Each case checks both directions: what ChannelVolumes writes per channel and what WaveVolumeOf
  // reads back from it.
  for (const auto& [positions, channel_levels, read] : cases) {
    const pa_channel_map map = Map(positions);
    const pa_cvolume volumes = ChannelVolumes(volume, map);
    EXPECT_EQ(Levels(volumes), channel_levels) << positions;
    EXPECT_EQ(WaveVolumeOf(volumes, map), read) << positions;
  }
}

// Front-left at a quarter of PA_VOLUME_NORM reads as 16384 and front-right at a half as 32768,
// even though the rear channels of each side are at full volume.
TEST(ServerVolumeMappingTest, TheFrontChannelsAreReadBeforeTheOthersOfTheirSide) {
  const pa_channel_map map = Map("front-left,front-right,rear-left,rear-right,front-center");
  pa_cvolume volumes;
  pa_cvolume_init(&volumes);
  volumes.channels = 5;
  const pa_volume_t values[] = {PA_VOLUME_NORM / 4, PA_VOLUME_NORM / 2, PA_VOLUME_NORM, PA_VOLUME_NORM,
                                PA_VOLUME_NORM};
  std::copy(std::begin(values), std::end(values), volumes.values);
  EXPECT_EQ(WaveVolumeOf(volumes, map), (platform::WaveVolume{.left = 16384, .right = 32768}));
}

}  // namespace
}  // namespace ixo::media::pulse
