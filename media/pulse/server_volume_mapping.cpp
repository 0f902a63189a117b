/*
 * Maps the engine's wave volume, 0 to 65535 on each side, onto PulseAudio channel volumes and
 * back, with 65535 meaning PA_VOLUME_NORM. Setting gives every left channel the left level, every
 * right channel the right level, and every other channel the louder of the two. Reading takes the
 * front channel of each side, or failing that the loudest channel of that side, or failing that
 * the loudest of all.
 */
#include "media/pulse/server_volume_mapping.h"

#include <algorithm>

namespace ixo::media::pulse {

namespace {

constexpr uint64_t kFullLevel = 65535;

enum class Side { kLeft, kRight, kNeither };

// Positions not listed, such as mono, center or LFE, belong to neither side.
Side SideOf(pa_channel_position_t position) {
  switch (position) {
    case PA_CHANNEL_POSITION_FRONT_LEFT:
    case PA_CHANNEL_POSITION_REAR_LEFT:
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_LEFT:
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
      return Side::kLeft;
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_REAR_RIGHT:
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
      return Side::kRight;
    default:
      return Side::kNeither;
  }
}

// The loudest channel at position, or failing that the loudest of the side's
// channels, or failing that the loudest of all.
pa_volume_t SideVolume(const pa_cvolume& volumes, const pa_channel_map& map, pa_channel_position_t position,
                       Side side_wanted) {
  if (pa_channel_map_has_position(&map, position)) return pa_cvolume_get_position(&volumes, &map, position);
  pa_volume_t side = PA_VOLUME_MUTED;
  bool side_found = false;
  // Bounded by both counts, so a map and volumes of different sizes read past neither.
  for (unsigned channel = 0; channel < map.channels && channel < volumes.channels; ++channel) {
    if (SideOf(map.map[channel]) != side_wanted) continue;
    side = std::max(side, volumes.values[channel]);
    side_found = true;
  }
  // A mono stream has no side channels, so both sides read its loudest channel.
  return side_found ? side : pa_cvolume_max(&volumes);
}

}  // namespace

pa_volume_t ServerVolumeOf(uint16_t level) {
  // Rounds to nearest in 64-bit arithmetic: level 32768 gives 32769, and 65535 gives
  // PA_VOLUME_NORM.
  return static_cast<pa_volume_t>((level * uint64_t{PA_VOLUME_NORM} + kFullLevel / 2) / kFullLevel);
}

uint16_t LevelOf(pa_volume_t volume) {
  // Volumes above normal, amplified by the server, read as full level.
  if (volume >= PA_VOLUME_NORM) return kFullLevel;
  // 32769 gives (32769 × 65535 + 32768) / 65536 = 32768, so a level set through ServerVolumeOf
  // reads back unchanged.
  return static_cast<uint16_t>((volume * kFullLevel + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM);
}

pa_cvolume ChannelVolumes(platform::WaveVolume volume, const pa_channel_map& map) {
  const pa_volume_t left = ServerVolumeOf(volume.left);
  const pa_volume_t right = ServerVolumeOf(volume.right);
  pa_cvolume volumes;
  pa_cvolume_init(&volumes);
  // The channel count comes from the map, so the volumes match the stream they are set on.
  volumes.channels = map.channels;
  for (unsigned channel = 0; channel < map.channels; ++channel) {
    switch (SideOf(map.map[channel])) {
      case Side::kLeft: volumes.values[channel] = left; break;
      case Side::kRight: volumes.values[channel] = right; break;
      case Side::kNeither: volumes.values[channel] = std::max(left, right); break;
    }
  }
  return volumes;
}

platform::WaveVolume WaveVolumeOf(const pa_cvolume& volumes, const pa_channel_map& map) {
  return {
      .left = LevelOf(SideVolume(volumes, map, PA_CHANNEL_POSITION_FRONT_LEFT, Side::kLeft)),
      .right = LevelOf(SideVolume(volumes, map, PA_CHANNEL_POSITION_FRONT_RIGHT, Side::kRight)),
  };
}

}  // namespace ixo::media::pulse
