// The gain of each side of a stream: what a player's volume, balance and mute
// and the engine's wave volume make of it, and how the output's panorama and
// volume elements give it.
#pragma once

#include <cstdint>

#include "platform/wave_sounds.h"

namespace ixo::media {

// Linear gains, 0 (silent) to 1 (unchanged).
struct StereoGains {
  double left = 1;
  double right = 1;
};

StereoGains operator*(StereoGains a, StereoGains b);

// Hundredths of a decibel (0 and below) as a linear gain; -10000 and below is silence.
double DecibelGain(int32_t hundredths_db);

// A player's own gains: volume and balance in hundredths of a decibel (the
// balance attenuates the side it leans away from).
StereoGains PlayerGains(int32_t volume, int32_t balance, bool mute);

// The wave volume, 0 to 65535 on each side, as gains.
StereoGains WaveVolumeGains(platform::WaveVolume volume);

// The settings of a simple panorama (-1 keeps the left side only, 1 the right
// side only, scaling the other side linearly) followed by a volume that give
// the gains.
struct PanoramaSetting {
  double panorama = 0;
  double volume = 1;
};
PanoramaSetting PanoramaFor(StereoGains gains);

}  // namespace ixo::media
