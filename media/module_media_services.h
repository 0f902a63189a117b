// The desktop host's sound: the media module's real-time players and wave
// sounds, the module opened at the first sound a script asks for.
#pragma once

#include <memory>
#include <string>

#include "media/media_module.h"
#include "platform/media_players.h"
#include "platform/wave_sounds.h"

namespace ixo::media {

class ModuleMediaPlayers : public platform::MediaPlayers {
 public:
  explicit ModuleMediaPlayers(MediaModuleSource& module) : module_(module) {}

  bool Available() override { return module_.Installed(); }
  std::unique_ptr<platform::MediaPlayer> Create(platform::MediaPlayerListener& listener, std::string& why) override;

 private:
  MediaModuleSource& module_;
};

// Without the module no sound plays, and the volume is kept here.
class ModuleWaveSounds : public platform::WaveSounds {
 public:
  explicit ModuleWaveSounds(MediaModuleSource& module) : module_(module) {}

  bool Play(const std::string& path, bool loop) override;
  void Stop() override;
  platform::WaveVolume Volume() override;
  void SetVolume(platform::WaveVolume volume) override;

 private:
  // The module's wave sounds, or null when the module cannot be opened.
  platform::WaveSounds* Sounds();

  MediaModuleSource& module_;
  platform::WaveVolume kept_volume_;
  bool played_ = false;  // the module has been asked to play
};

}  // namespace ixo::media
