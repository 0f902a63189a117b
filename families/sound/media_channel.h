// One media channel: a player with what the family keeps of it, and the
// listener that turns the player's notifications into the channel events.
// A "play" plays the file repeat-count times: each pass but the last ends with
// "sound:channel:endloop" and starts the next, the last with
// "sound:channel:finished".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interp/engine.h"
#include "platform/media_players.h"

namespace ixo::sound_family {

// The repeat count that stands for "endlessly".
inline constexpr int32_t kEndlessRepeat = 2000000000;

class MediaChannel : public platform::MediaPlayerListener {
 public:
  MediaChannel(Engine& engine, int id) : engine_(engine), id_(id) {}

  // Makes the channel's player; false, with why set, when there can be none.
  bool CreatePlayer(platform::MediaPlayers& players, std::string& why);
  platform::MediaPlayer& player() { return *player_; }
  int id() const { return id_; }

  // Opens a file (as a script names it) in the player. The player's report of
  // the old file stopping is no pass of a "play".
  void Open(const std::string& script_path, bool auto_start);
  // Stops the current "play" for good: its stop ends the repetition.
  void StopPlaying();
  // Stops the player without a word: the channel is going.
  void Close();

  int32_t repeat_count = 1;
  int32_t play_counter = 0;
  // The levels as the player holds them (hundredths of a decibel, balance
  // units) and the rate as the script gave it (steps of 0.004).
  int32_t volume = 0;
  int32_t balance = 0;
  int32_t rate_steps = 250;

 private:
  void OnPlayStateChange(int32_t state) override;
  void OnLoaded() override;
  void OnError() override;
  void Raise(const char* name);

  Engine& engine_;
  const int id_;
  std::unique_ptr<platform::MediaPlayer> player_;
  bool quiet_ = false;  // notifications are not the script's business now
};

}  // namespace ixo::sound_family
