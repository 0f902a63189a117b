// A playbin for sound: its audio goes to an output of the module, and the
// pictures of a file that has them to a sink that shows nothing but keeps
// time, so that such a file plays for as long as it lasts without a window.
#pragma once

#include <gst/gst.h>

#include <string>

namespace ixo::media {

// The playbin with one reference held, or null with why set when the player
// element is not installed.
GstElement* MakeSoundPlaybin(GstElement* audio_sink, std::string& why);

}  // namespace ixo::media
