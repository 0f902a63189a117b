// The engine's wave volume as the module keeps it: on the desktop's sound
// server when the streams go to one (the volume of the engine's streams in
// the desktop's mixer), the streams themselves then at unity gain; otherwise
// in the process, applied as a gain on each side of every stream the module
// plays (the wave sound and every player). A server that goes away hands the
// volume back to the process.
#pragma once

#include <memory>
#include <vector>

#include "media/pulse/sound_server_volume.h"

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
  // server: the sound server the streams play to, or null.
  explicit ModuleWaveVolume(std::unique_ptr<pulse::SoundServerVolume> server = nullptr);
  ~ModuleWaveVolume();

  platform::WaveVolume Volume();
  // Tells every listening stream its new gains.
  void SetVolume(platform::WaveVolume volume);
  // The gains each stream applies for the volume.
  StereoGains Gains() const;

  void AddListener(WaveGainsListener& listener);
  void RemoveListener(WaveGainsListener& listener);

 private:
  std::unique_ptr<pulse::SoundServerVolume> server_;
  bool on_server_ = false;  // the server holds the volume
  platform::WaveVolume volume_;
  std::vector<WaveGainsListener*> listeners_;
};

}  // namespace ixo::media
