// What can be learnt of a media file without playing it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ixo::media {

struct MediaFacts {
  // 0 when the file can be played; otherwise one of the players' error codes
  // (platform/media_players.h) with its description.
  int32_t error_code = 0;
  std::string error_description;
  double duration = 0;  // seconds
};

// Learns the facts of a file (a path of this system).
using MediaProbe = std::function<MediaFacts(const std::string& path)>;

}  // namespace ixo::media
