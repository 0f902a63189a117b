#include "media/gstreamer/module_wave_volume.h"

#include <algorithm>

namespace ixo::media {

void ModuleWaveVolume::SetVolume(platform::WaveVolume volume) {
  volume_ = volume;
  for (WaveGainsListener* listener : listeners_) listener->OnWaveGains(Gains());
}

void ModuleWaveVolume::AddListener(WaveGainsListener& listener) { listeners_.push_back(&listener); }

void ModuleWaveVolume::RemoveListener(WaveGainsListener& listener) { std::erase(listeners_, &listener); }

}  // namespace ixo::media
