// The audio sink of every stream the module plays: a bin
//   audioconvert ! audiopanorama ! volume ! audioconvert ! audioresample ! SINK
// whose panorama and volume give each side of the stream its own gain.
#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>

#include "media/gstreamer/stereo_gains.h"

namespace ixo::media {

class AudioOutput {
 public:
  // A new output, or null with why set when an element is missing or the sink
  // named by IXO_AUDIO_SINK cannot be made.
  static std::unique_ptr<AudioOutput> Create(std::string& why);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // The bin, for a playbin's audio-sink or a pipeline of its own.
  GstElement* bin() const { return bin_; }
  void SetGains(StereoGains gains);

 private:
  AudioOutput(GstElement* bin, GstElement* panorama, GstElement* volume);

  GstElement* bin_;  // one reference held
  GstElement* panorama_;
  GstElement* volume_;
};

}  // namespace ixo::media
