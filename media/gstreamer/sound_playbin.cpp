/*
 * Makes a playbin that owns its reference, sends its audio to the given sink and, when a fakesink
 * can be made, its pictures to one that keeps to the clock.
 */
#include "media/gstreamer/sound_playbin.h"

namespace ixo::media {

GstElement* MakeSoundPlaybin(GstElement* audio_sink, std::string& why) {
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  if (!playbin) {
    why = "the media framework's player (playbin) is not installed";
    return nullptr;
  }
  gst_object_ref_sink(playbin);
  g_object_set(playbin, "audio-sink", audio_sink, nullptr);
  // Without a fakesink the playbin keeps its own choice of video sink.
  if (GstElement* no_video = gst_element_factory_make("fakesink", nullptr)) {
    g_object_set(no_video, "sync", TRUE, nullptr);
    g_object_set(playbin, "video-sink", no_video, nullptr);
  }
  return playbin;
}

}  // namespace ixo::media
