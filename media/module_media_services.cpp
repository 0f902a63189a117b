/*
 * Forwards players and wave sounds to the media module, which the source opens at first demand.
 * When it cannot be opened, Create returns null with why from the source, Play returns false, and
 * the volume falls back to the value kept here.
 */
#include "media/module_media_services.h"

namespace ixo::media {

std::unique_ptr<platform::MediaPlayer> ModuleMediaPlayers::Create(platform::MediaPlayerListener& listener,
                                                                  std::string& why) {
  MediaModule* module = module_.Get(why);
  return module ? module->CreatePlayer(listener, why) : nullptr;
}

platform::WaveSounds* ModuleWaveSounds::Sounds() {
  std::string why;
  MediaModule* module = module_.Get(why);
  return module ? &module->WaveSounds() : nullptr;
}

bool ModuleWaveSounds::Play(const std::string& path, bool loop) {
  platform::WaveSounds* sounds = Sounds();
  // played_ stays true once the module existed at any Play, even one that failed.
  played_ = played_ || sounds;
  return sounds && sounds->Play(path, loop);
}

void ModuleWaveSounds::Stop() {
  // Nothing can be playing before the first Play: stopping then opens nothing.
  if (!played_) return;
  if (platform::WaveSounds* sounds = Sounds()) sounds->Stop();
}

platform::WaveVolume ModuleWaveSounds::Volume() {
  platform::WaveSounds* sounds = Sounds();
  return sounds ? sounds->Volume() : kept_volume_;
}

// Unlike Stop, Volume and SetVolume open the module when it is not open yet.
void ModuleWaveSounds::SetVolume(platform::WaveVolume volume) {
  // Kept even when the module exists, to serve as the volume should it not be available.
  kept_volume_ = volume;
  if (platform::WaveSounds* sounds = Sounds()) sounds->SetVolume(volume);
}

}  // namespace ixo::media
