// The wave sound on one playbin, made at the first sound: each Play replaces
// the sound that plays, a looping sound starts again from its beginning at
// its end. The bus is watched from the GLib default main context.
#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>

#include "media/gstreamer/audio_output.h"
#include "media/gstreamer/module_wave_volume.h"
#include "platform/wave_sounds.h"

namespace ixo::media {

class PlaybinWaveSounds : public platform::WaveSounds, private WaveGainsListener {
 public:
  explicit PlaybinWaveSounds(std::shared_ptr<ModuleWaveVolume> wave_volume);
  ~PlaybinWaveSounds() override;
  PlaybinWaveSounds(const PlaybinWaveSounds&) = delete;
  PlaybinWaveSounds& operator=(const PlaybinWaveSounds&) = delete;

  bool Play(const std::string& path, bool loop) override;
  void Stop() override;
  platform::WaveVolume Volume() override { return wave_volume_->Volume(); }
  void SetVolume(platform::WaveVolume volume) override { wave_volume_->SetVolume(volume); }

  // Whether a sound plays now: it was started and has not ended, failed or
  // been stopped.
  bool Sounding() const { return sounding_; }

 private:
  bool MakePipeline();
  static gboolean OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
  void OnWaveGains(StereoGains gains) override;

  std::shared_ptr<ModuleWaveVolume> wave_volume_;
  std::unique_ptr<AudioOutput> output_;
  GstElement* playbin_ = nullptr;
  GSource* bus_watch_ = nullptr;
  bool loop_ = false;
  bool sounding_ = false;
};

}  // namespace ixo::media
