// The facts of a media file learnt with GStreamer's discoverer, synchronously
// and without a main loop: its duration, or why it cannot be played.
#pragma once

#include <string>

#include "media/media_facts.h"

namespace ixo::media {

MediaFacts ProbeMediaFile(const std::string& path);

}  // namespace ixo::media
