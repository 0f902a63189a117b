// The media module on GStreamer: players on playbin, probes with the
// discoverer, the wave sound, and the wave volume that every stream follows.
#pragma once

#include <memory>
#include <string>

#include "media/gstreamer/module_wave_volume.h"
#include "media/gstreamer/playbin_wave_sounds.h"
#include "media/media_module.h"

namespace ixo::media {

class GStreamerMediaModule : public MediaModule {
 public:
  GStreamerMediaModule();

  std::unique_ptr<platform::MediaPlayer> CreatePlayer(platform::MediaPlayerListener& listener,
                                                      std::string& why) override;
  MediaFacts Probe(const std::string& path) override;
  platform::WaveSounds& WaveSounds() override { return wave_sounds_; }

 private:
  // Shared with every player, which may outlive the module.
  std::shared_ptr<ModuleWaveVolume> wave_volume_;
  PlaybinWaveSounds wave_sounds_;
};

// Starts GStreamer and makes the module; null with why set when GStreamer
// cannot start or its player (playbin) is not installed.
std::unique_ptr<MediaModule> OpenGStreamerMediaModule(std::string& why);

}  // namespace ixo::media
