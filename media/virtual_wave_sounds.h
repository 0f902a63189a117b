// The headless host's wave sounds: nothing is heard, but what would play and
// the volume are kept, as a sound card would keep them.
#pragma once

#include <string>

#include "platform/wave_sounds.h"

namespace ixo::media {

class VirtualWaveSounds : public platform::WaveSounds {
 public:
  // A file that exists plays (the headless host does not look inside it).
  bool Play(const std::string& path, bool loop) override;
  void Stop() override { playing_.clear(); }
  platform::WaveVolume Volume() override { return volume_; }
  void SetVolume(platform::WaveVolume volume) override { volume_ = volume; }

  // The file that plays now, "" when none does.
  const std::string& playing() const { return playing_; }
  bool looping() const { return looping_; }

 private:
  std::string playing_;
  bool looping_ = false;
  platform::WaveVolume volume_;
};

}  // namespace ixo::media
