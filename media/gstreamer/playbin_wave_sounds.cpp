/*
 * Plays one wave sound at a time on a playbin made at the first Play, with its audio going to an
 * AudioOutput whose gains follow the wave volume. Play stops whatever sounds, points the playbin
 * at the file's URI and sets it playing. The playbin's messages arrive on the default main context
 * through the watch made with it: end of stream seeks a looping sound back to its start or stops
 * it, and an error stops it. Play sets sounding_, and Stop clears it.
 */
#include "media/gstreamer/playbin_wave_sounds.h"

#include <utility>

#include "media/gstreamer/media_file.h"
#include "media/gstreamer/sound_playbin.h"

namespace ixo::media {

PlaybinWaveSounds::PlaybinWaveSounds(std::shared_ptr<ModuleWaveVolume> wave_volume)
    : wave_volume_(std::move(wave_volume)) {
  // Registered before any pipeline exists; OnWaveGains ignores changes until there is an output.
  wave_volume_->AddListener(*this);
}

PlaybinWaveSounds::~PlaybinWaveSounds() {
  wave_volume_->RemoveListener(*this);
  // playbin_ is null when no pipeline was ever made, and then no watch exists either.
  if (!playbin_) return;
  // The watch is removed before the playbin is shut down, so its callback no longer reaches this
  // object.
  g_source_destroy(bus_watch_);
  g_source_unref(bus_watch_);
  gst_element_set_state(playbin_, GST_STATE_NULL);
  gst_object_unref(playbin_);
}

bool PlaybinWaveSounds::MakePipeline() {
  // A pipeline that failed to be made leaves playbin_ null, so the next Play tries again.
  if (playbin_) return true;
  std::string why;
  output_ = AudioOutput::Create(why);
  if (!output_) return false;
  playbin_ = MakeSoundPlaybin(output_->bin(), why);
  if (!playbin_) {
    output_.reset();
    return false;
  }
  // Gains set before the output existed were dropped by OnWaveGains, so the current ones are read
  // here.
  output_->SetGains(wave_volume_->Gains());
  GstBus* bus = gst_element_get_bus(playbin_);
  bus_watch_ = gst_bus_create_watch(bus);
  gst_object_unref(bus);
  g_source_set_callback(bus_watch_, G_SOURCE_FUNC(&OnBusMessage), this, nullptr);
  g_source_attach(bus_watch_, nullptr);
  return true;
}

bool PlaybinWaveSounds::Play(const std::string& path, bool loop) {
  Stop();
  // A path that is not a regular file fails without making a pipeline, after the previous sound
  // has already been stopped.
  const std::string uri = IsRegularFile(path) ? FileUri(path) : std::string();
  if (uri.empty() || !MakePipeline()) return false;
  g_object_set(playbin_, "uri", uri.c_str(), nullptr);
  loop_ = loop;
  // A failed start goes back to NULL; sounding_ stays false from the Stop above.
  if (gst_element_set_state(playbin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    gst_element_set_state(playbin_, GST_STATE_NULL);
    return false;
  }
  sounding_ = true;
  return true;
}

void PlaybinWaveSounds::Stop() {
  sounding_ = false;
  // NULL frees the output and drops the stopped sound's messages.
  if (playbin_) gst_element_set_state(playbin_, GST_STATE_NULL);
}

gboolean PlaybinWaveSounds::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
  auto& sounds = *static_cast<PlaybinWaveSounds*>(self);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      // Only a sound still sounding restarts, and a failed seek stops it rather than leaving it at
      // its end.
      if (sounds.loop_ && sounds.sounding_ &&
          gst_element_seek_simple(sounds.playbin_, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0))
        break;
      sounds.Stop();
      break;
    case GST_MESSAGE_ERROR:
      sounds.Stop();
      break;
    default:
      break;
  }
  return G_SOURCE_CONTINUE;
}

void PlaybinWaveSounds::OnWaveGains(StereoGains gains) {
  // Before the first sound there is no output.
  if (output_) output_->SetGains(gains);
}

}  // namespace ixo::media
