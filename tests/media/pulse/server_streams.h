// The test's own look at the sound server's playback streams, through a
// connection of its own, and the streams it plays: what SoundServerVolume
// reads and writes is checked against the server itself.
#pragma once

#include <pulse/channelmap.h>
#include <pulse/volume.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct pa_simple;

namespace ixo::test {

struct ServerStream {
  uint32_t index;
  std::string process_id;
  pa_channel_map map;
  pa_cvolume volume;
  std::string name;
};

// Every playback stream on the server the environment names; nullopt when it
// cannot be asked.
std::optional<std::vector<ServerStream>> ServerStreams();
// The stream named name once holds(stream) is true, asking again for up to
// three seconds; else as it was last seen (nullopt when it never was).
std::optional<ServerStream> WaitForStream(const std::string& name,
                                          const std::function<bool(const ServerStream&)>& holds);

// A playback stream of this process with a channel map, on the server the
// environment names, from being made to being destroyed.
class PlayingStream {
 public:
  PlayingStream(const std::string& name, const pa_channel_map& map);
  ~PlayingStream();
  PlayingStream(const PlayingStream&) = delete;
  PlayingStream& operator=(const PlayingStream&) = delete;

  bool playing() const { return stream_ != nullptr; }

 private:
  pa_simple* stream_ = nullptr;
};

}  // namespace ixo::test
