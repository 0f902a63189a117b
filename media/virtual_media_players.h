// The headless host's media players: they play without a sound card and in
// the host's virtual time. Opening a file learns its duration from the media
// module's probe; playing sets a timer for the moment the played part ends, so
// a test of a three-minute file's repetitions takes as long as the timers do.
#pragma once

#include <memory>
#include <string>

#include "media/media_module.h"
#include "platform/clock.h"
#include "platform/media_players.h"
#include "platform/timers.h"

namespace ixo::media {

class VirtualMediaPlayers : public platform::MediaPlayers {
 public:
  VirtualMediaPlayers(platform::Timers& timers, platform::Clock& clock, MediaModuleSource& module);

  bool Available() override;
  std::unique_ptr<platform::MediaPlayer> Create(platform::MediaPlayerListener& listener, std::string& why) override;

 private:
  platform::Timers& timers_;
  platform::Clock& clock_;
  MediaModuleSource& module_;
};

}  // namespace ixo::media
