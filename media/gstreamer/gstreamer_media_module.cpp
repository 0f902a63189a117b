/*
 * Starts GStreamer and builds the module, which owns one wave volume shared by its wave sounds and
 * every player it creates. OpenGStreamerMediaModule must succeed before a module exists: it
 * initialises GStreamer and checks that playbin is registered.
 */
#include "media/gstreamer/gstreamer_media_module.h"

#include <gst/gst.h>

#include <cstdlib>

#include "media/gstreamer/discoverer_probe.h"
#include "media/gstreamer/playbin_player.h"

namespace ixo::media {

namespace {

// The wave volume lives on the desktop's sound server when the engine's
// streams go there: to the default output, not to one IXO_AUDIO_SINK names.
std::unique_ptr<pulse::SoundServerVolume> SoundServerOfTheStreams() {
  // Any value set here, even an empty one, keeps the volume in the process.
  if (std::getenv("IXO_AUDIO_SINK")) return nullptr;
  return pulse::SoundServerVolume::Connect("ixoengine");
}

}  // namespace

GStreamerMediaModule::GStreamerMediaModule()
    : wave_volume_(std::make_shared<ModuleWaveVolume>(SoundServerOfTheStreams())), wave_sounds_(wave_volume_) {}

std::unique_ptr<platform::MediaPlayer> GStreamerMediaModule::CreatePlayer(platform::MediaPlayerListener& listener,
                                                                          std::string& why) {
  return PlaybinPlayer::Create(listener, wave_volume_, why);
}

MediaFacts GStreamerMediaModule::Probe(const std::string& path) { return ProbeMediaFile(path); }

std::unique_ptr<MediaModule> OpenGStreamerMediaModule(std::string& why) {
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    why = std::string("GStreamer cannot start: ") + (error ? error->message : "no reason given");
    if (error) g_error_free(error);
    return nullptr;
  }
  // The factory is looked up only to prove playbin exists; its reference is dropped at once.
  GstElementFactory* playbin = gst_element_factory_find("playbin");
  if (!playbin) {
    why = "GStreamer's player (playbin, in the base plugins) is not installed";
    return nullptr;
  }
  gst_object_unref(playbin);
  return std::make_unique<GStreamerMediaModule>();
}

}  // namespace ixo::media
