/*
 * Keeps the wave volume on the sound server or in the process and tells each registered stream its
 * new gains on every change.
 */
#include "media/gstreamer/module_wave_volume.h"

#include <algorithm>
#include <utility>

namespace ixo::media {

ModuleWaveVolume::ModuleWaveVolume(std::unique_ptr<pulse::SoundServerVolume> server)
    : server_(std::move(server)), on_server_(server_ != nullptr) {}

ModuleWaveVolume::~ModuleWaveVolume() = default;

platform::WaveVolume ModuleWaveVolume::Volume() { return on_server_ ? server_->Read() : volume_; }

// While the server holds the volume, streams get default gains.
StereoGains ModuleWaveVolume::Gains() const { return on_server_ ? StereoGains{} : WaveVolumeGains(volume_); }

void ModuleWaveVolume::SetVolume(platform::WaveVolume volume) {
  volume_ = volume;
  // A failed write, or no server, moves the volume into the process so volume_ applies as gains; a
  // later successful write hands it back.
  on_server_ = server_ && server_->Write(volume);
  for (WaveGainsListener* listener : listeners_) listener->OnWaveGains(Gains());
}

void ModuleWaveVolume::AddListener(WaveGainsListener& listener) { listeners_.push_back(&listener); }

void ModuleWaveVolume::RemoveListener(WaveGainsListener& listener) { std::erase(listeners_, &listener); }

}  // namespace ixo::media
