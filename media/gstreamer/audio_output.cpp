#include "media/gstreamer/audio_output.h"

#include <cstdlib>

namespace ixo::media {

namespace {

// IXO_AUDIO_SINK: a pipeline description of the sink to play to in place of
// autoaudiosink (the sound server or device the desktop offers), for instance
// "fakesink sync=true" to play in real time with no sound card, or
// "pulsesink device=NAME" for another output.
GstElement* MakeSink(std::string& why) {
  const char* description = std::getenv("IXO_AUDIO_SINK");
  if (!description || !*description) {
    GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
    if (!sink) why = "the audio output (autoaudiosink) is not installed";
    return sink;
  }
  GError* error = nullptr;
  GstElement* sink = gst_parse_bin_from_description(description, TRUE, &error);
  if (error) {
    why = std::string("the audio sink in IXO_AUDIO_SINK cannot be made: ") + error->message;
    g_error_free(error);
    if (sink) gst_object_unref(sink);
    return nullptr;
  }
  return sink;
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Create(std::string& why) {
  const char* names[] = {"audioconvert", "audiopanorama", "volume", "audioconvert", "audioresample"};
  GstElement* bin = gst_bin_new(nullptr);
  gst_object_ref_sink(bin);
  GstElement* chain[6] = {};
  for (int i = 0; i < 5; ++i) {
    chain[i] = gst_element_factory_make(names[i], nullptr);
    if (!chain[i]) {
      why = std::string("the audio element ") + names[i] + " is not installed";
      for (int j = 0; j < i; ++j) gst_object_unref(chain[j]);
      gst_object_unref(bin);
      return nullptr;
    }
  }
  chain[5] = MakeSink(why);
  if (!chain[5]) {
    for (int j = 0; j < 5; ++j) gst_object_unref(chain[j]);
    gst_object_unref(bin);
    return nullptr;
  }
  for (GstElement* element : chain) gst_bin_add(GST_BIN(bin), element);
  for (int i = 0; i + 1 < 6; ++i) {
    if (!gst_element_link(chain[i], chain[i + 1])) {
      why = "the audio output cannot be linked to its sink";
      gst_object_unref(bin);
      return nullptr;
    }
  }
  // The simple method scales one side and leaves the other, as the gains need.
  g_object_set(chain[1], "method", 1, nullptr);
  GstPad* input = gst_element_get_static_pad(chain[0], "sink");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
  gst_object_unref(input);
  return std::unique_ptr<AudioOutput>(new AudioOutput(bin, chain[1], chain[2]));
}

AudioOutput::AudioOutput(GstElement* bin, GstElement* panorama, GstElement* volume)
    : bin_(bin), panorama_(panorama), volume_(volume) {}

AudioOutput::~AudioOutput() { gst_object_unref(bin_); }

void AudioOutput::SetGains(StereoGains gains) {
  const PanoramaSetting setting = PanoramaFor(gains);
  g_object_set(panorama_, "panorama", static_cast<gfloat>(setting.panorama), nullptr);
  g_object_set(volume_, "volume", setting.volume, nullptr);
}

}  // namespace ixo::media
