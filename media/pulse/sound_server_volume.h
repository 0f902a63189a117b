// The wave volume as the desktop's sound server keeps it: the volume of this
// process's own playback streams (the server's sink inputs whose
// application.process.id is this process), which is what the desktop's mixer
// shows for the engine. The client runs on a loop thread of its own, so any
// thread may call it whatever main loop the host runs; no call blocks for much
// more than a second, and once the server has gone calls answer at once.
#pragma once

#include <memory>
#include <string_view>

#include "platform/wave_sounds.h"

namespace ixo::media::pulse {

// The connection and its loop thread (sound_server_volume.cpp).
struct ServerClient;

class SoundServerVolume {
 public:
  // Connects to the server the environment names, as every client of it does
  // (PULSE_SERVER, else the socket in the user's runtime folder), never
  // starting one. Null when none answers within about a second.
  static std::unique_ptr<SoundServerVolume> Connect(std::string_view application_name);
  ~SoundServerVolume();
  SoundServerVolume(const SoundServerVolume&) = delete;
  SoundServerVolume& operator=(const SoundServerVolume&) = delete;

  // The volume of the first of this process's streams; when none plays (or
  // the server has gone), the volume last written, full if none was.
  platform::WaveVolume Read();
  // Sets the volume of every stream of this process, and of each one that
  // starts later. False when the server has gone or did not answer in time;
  // the volume is remembered all the same.
  bool Write(platform::WaveVolume volume);

 private:
  explicit SoundServerVolume(std::unique_ptr<ServerClient> client);

  std::unique_ptr<ServerClient> client_;
};

}  // namespace ixo::media::pulse
