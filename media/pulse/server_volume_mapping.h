// How the wave volume, 0..65535 per side, maps onto a sound server stream's
// volume, one pa_volume_t per channel where PA_VOLUME_NORM is full.
#pragma once

#include <pulse/channelmap.h>
#include <pulse/volume.h>

#include <cstdint>

#include "platform/wave_sounds.h"

namespace ixo::media::pulse {

pa_volume_t ServerVolumeOf(uint16_t level);
// Volumes above full (the server allows amplification) read as full.
uint16_t LevelOf(pa_volume_t volume);

// Left-side channels take the left level, right-side ones the right level,
// the others (centre, mono, bass) the larger of the two.
pa_cvolume ChannelVolumes(platform::WaveVolume volume, const pa_channel_map& map);
// The front left and right channels; a map without one of them reads that
// side from its channels of that side, and a map with none (mono) reads both
// sides from all its channels.
platform::WaveVolume WaveVolumeOf(const pa_cvolume& volumes, const pa_channel_map& map);

}  // namespace ixo::media::pulse
