/*
 * Turns a player's volume, balance and mute and the wave volume into linear gains per side,
 * combines them side by side, and turns gains back into a panorama and volume.
 */
#include "media/gstreamer/stereo_gains.h"

#include <algorithm>
#include <cmath>

namespace ixo::media {

namespace {

constexpr int32_t kSilentHundredthsDb = -10000;

}  // namespace

StereoGains operator*(StereoGains a, StereoGains b) { return {.left = a.left * b.left, .right = a.right * b.right}; }

double DecibelGain(int32_t hundredths_db) {
  if (hundredths_db <= kSilentHundredthsDb) return 0;
  // Positive values count as 0 dB, gain 1; -2000 gives 0.1.
  return std::pow(10.0, std::min(hundredths_db, 0) / 2000.0);
}

StereoGains PlayerGains(int32_t volume, int32_t balance, bool mute) {
  if (mute) return {.left = 0, .right = 0};
  const double gain = DecibelGain(volume);
  // Leaning right attenuates the left side by the balance, and the other way round.
  const double away = DecibelGain(-std::abs(std::clamp(balance, -10000, 10000)));
  return {.left = balance > 0 ? gain * away : gain, .right = balance < 0 ? gain * away : gain};
}

StereoGains WaveVolumeGains(platform::WaveVolume volume) {
  return {.left = volume.left / 65535.0, .right = volume.right / 65535.0};
}

PanoramaSetting PanoramaFor(StereoGains gains) {
  const double louder = std::max(gains.left, gains.right);
  // Both sides silent give volume 0.
  if (louder <= 0) return {.panorama = 0, .volume = 0};
  // Left 1 and right 0.5 give louder 1, panorama -0.5 and volume 1; equal sides give panorama 0.
  if (gains.left >= gains.right) return {.panorama = -(1 - gains.right / louder), .volume = louder};
  return {.panorama = 1 - gains.left / louder, .volume = louder};
}

}  // namespace ixo::media
