// The facts of a media file learnt with GStreamer's discoverer, synchronously
// and without a main loop: its duration, or why it cannot be played.
#pragma once

#include <chrono>
#include <string>

#include "media/gstreamer/media_file.h"
#include "media/media_facts.h"

namespace ixo::media {

// timeout: how long the file may take to open.
MediaFacts ProbeMediaFile(const std::string& path, std::chrono::milliseconds timeout = kOpenTimeout);

}  // namespace ixo::media
