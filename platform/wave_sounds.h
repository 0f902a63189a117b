// Wave sounds: one sound file at a time played to its end or looped, and the
// wave output volume of the engine's sounds, per side.
#pragma once

#include <cstdint>
#include <string>

namespace ixo::platform {

// 0 (silent) to 65535 (full) on each side.
struct WaveVolume {
  uint16_t left = 65535;
  uint16_t right = 65535;
  friend bool operator==(const WaveVolume&, const WaveVolume&) = default;
};

class WaveSounds {
 public:
  virtual ~WaveSounds() = default;

  // Starts playing a sound file (a path of this system) without waiting for
  // it, over and over with loop, in place of the sound that plays now. False
  // when the file cannot be played.
  virtual bool Play(const std::string& path, bool loop) = 0;
  virtual void Stop() = 0;

  // The volume of every sound of the engine: wave sounds and media players.
  virtual WaveVolume Volume() = 0;
  virtual void SetVolume(WaveVolume volume) = 0;
};

}  // namespace ixo::platform
