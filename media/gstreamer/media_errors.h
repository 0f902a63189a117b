// What the module tells of a file it cannot play: one of the players' error
// codes (platform/media_players.h) and a description naming the file.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <string>

namespace ixo::media {

struct MediaError {
  int32_t code = 0;
  std::string description;
};

// The code for an error GStreamer reported; plugin_missing: a plugin the file
// needs was reported missing before it.
int32_t ErrorCodeOf(const GError* error, bool plugin_missing);

// The error for a GStreamer error on the file at path.
MediaError MediaErrorOf(const std::string& path, const GError* error, bool plugin_missing);

// The error for a path that is not a file that can be opened.
MediaError FileNotFoundError(const std::string& path);

// The error for a file that did not become ready in time.
MediaError OpenTimeoutError(const std::string& path);

}  // namespace ixo::media
