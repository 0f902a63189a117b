// The sound family's tables: 64 media channels, each slot empty or holding
// one channel (filled from the lowest empty slot, emptied by "close"), the
// last error any channel reported, and the wave volume kept when the host
// has no wave sounds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "families/sound/media_channel.h"
#include "interp/engine.h"
#include "platform/wave_sounds.h"

namespace ixo::sound_family {

inline constexpr int kChannelSlots = 64;

struct SoundState {
  std::array<std::unique_ptr<MediaChannel>, kChannelSlots> channels;
  // The magnitude of the last error code a channel reported; 0 at start.
  int64_t last_error_code = 0;
  platform::WaveVolume kept_volume;
};

SoundState& SoundStateOf(Engine& engine);

}  // namespace ixo::sound_family
