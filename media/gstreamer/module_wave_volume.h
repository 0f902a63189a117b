// The engine's wave volume as the module keeps it: in the process, applied as
// a gain on each side of every stream the module plays (the wave sound and
// every player). A sound-server volume can take its place behind the same
// calls: it would keep the volume on the server and give unity gains.
#pragma once

#include <vector>

#include "media/gstreamer/stereo_gains.h"
#include "platform/wave_sounds.h"

namespace ixo::media {

// A stream that follows the wave volume.
class WaveGainsListener {
 public:
  virtual ~WaveGainsListener() = default;
  virtual void OnWaveGains(StereoGains gains) = 0;
};

class ModuleWaveVolume {
 public:
  platform::WaveVolume Volume() const { return volume_; }
  // Tells every listening stream its new gains.
  void SetVolume(platform::WaveVolume volume);
  // The gains each stream applies for the volume.
  StereoGains Gains() const { return WaveVolumeGains(volume_); }

  void AddListener(WaveGainsListener& listener);
  void RemoveListener(WaveGainsListener& listener);

 private:
  platform::WaveVolume volume_;
  std::vector<WaveGainsListener*> listeners_;
};

}  // namespace ixo::media
