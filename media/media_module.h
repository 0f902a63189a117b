// The media framework lives in a module of its own (kMediaModuleName, beside
// the desktop host module), the only part of the program that links GStreamer
// and the sound server's client library: a run loads it at the first sound a
// script asks for (media_module_loader.h), so that objects without sound never
// load it.
#pragma once

#include <memory>
#include <string>

#include "media/media_facts.h"
#include "platform/desktop_host_module_places.h"
#include "platform/media_players.h"
#include "platform/wave_sounds.h"

namespace ixo::media {

// What the module gives: the pieces both hosts use.
class MediaModule {
 public:
  virtual ~MediaModule() = default;

  // A player that plays in real time; its notifications come from the GLib
  // main context, so only a host that runs it (the desktop) can use it.
  virtual std::unique_ptr<platform::MediaPlayer> CreatePlayer(platform::MediaPlayerListener& listener,
                                                              std::string& why) = 0;
  // The facts of a file, learnt without playing it and without a main loop.
  virtual MediaFacts Probe(const std::string& path) = 0;
  // Wave sounds played in real time, and the wave volume on the sound server
  // (kept in the process when no server runs).
  virtual platform::WaveSounds& WaveSounds() = 0;
};

// Where the module comes from: the loader in a run (media_module_loader.h), a
// module of their own in tests.
class MediaModuleSource {
 public:
  virtual ~MediaModuleSource() = default;
  // Whether the module and the framework's player are installed, decided
  // without loading them.
  virtual bool Installed() = 0;
  // The module, or null with why set.
  virtual MediaModule* Get(std::string& why) = 0;
};

// The entry point: the module's media, which the caller owns; null, with why
// set, when the media framework cannot start.
inline constexpr char kOpenMediaModuleSymbol[] = "ixo_open_media_module";
using OpenMediaModuleFunction = MediaModule* (*)(std::string& why);

}  // namespace ixo::media
