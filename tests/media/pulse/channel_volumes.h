// Channel maps and per-channel volumes as the sound server tests write and
// compare them.
#pragma once

#include <gtest/gtest.h>
#include <pulse/channelmap.h>
#include <pulse/volume.h>

#include <cstdint>
#include <vector>

#include "media/pulse/server_volume_mapping.h"

namespace ixo::media::pulse {

// A channel map from its positions, "front-left,front-right,lfe".
inline pa_channel_map Map(const char* positions) {
  pa_channel_map map;
  EXPECT_NE(pa_channel_map_parse(&map, positions), nullptr) << positions;
  return map;
}

// Each channel's volume as a wave-volume level.
inline std::vector<uint16_t> Levels(const pa_cvolume& volumes) {
  std::vector<uint16_t> levels;
  for (unsigned channel = 0; channel < volumes.channels; ++channel) levels.push_back(LevelOf(volumes.values[channel]));
  return levels;
}

}  // namespace ixo::media::pulse
