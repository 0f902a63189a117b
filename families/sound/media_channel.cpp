/*
 * Implements the media channel, which owns its player and counts the passes of a "play" from the
 * player's stop notifications. quiet_ is set around Open and in Close, so stops and loads that the
 * channel causes itself raise no event and count no pass. StopPlaying sets play_counter to
 * repeat_count, so the stop notification that follows ends the repetition.
 */
#include "families/sound/media_channel.h"

#include <cstdlib>

#include "families/sound/sound_state.h"
#include "interp/event_runner.h"
#include "platform/posix/host_path.h"

namespace ixo::sound_family {

namespace {

// Error codes that are stored but raise no event: a call the player refused
// and an unspecified failure.
constexpr int64_t kSilentErrorCodes[] = {2146828283, 2147467259};

}  // namespace

bool MediaChannel::CreatePlayer(platform::MediaPlayers& players, std::string& why) {
  player_ = players.Create(*this, why);
  return player_ != nullptr;
}

void MediaChannel::Open(const std::string& script_path, bool auto_start) {
  quiet_ = true;
  player_->Open(HostPath(script_path), auto_start);
  quiet_ = false;
}

void MediaChannel::StopPlaying() {
  play_counter = repeat_count;
  player_->Stop();
}

void MediaChannel::Close() {
  quiet_ = true;
  player_->Stop();
  player_.reset();
}

void MediaChannel::OnPlayStateChange(int32_t state) {
  if (quiet_ || state != platform::kMediaStopped) return;
  ++play_counter;
  // With repeat_count 3, stops one and two restart the player and raise endloop, and stop three
  // raises finished and resets the counter.
  if (play_counter < repeat_count) {
    player_->Play();
    Raise("sound:channel:endloop");
  } else {
    play_counter = 0;
    Raise("sound:channel:finished");
  }
}

void MediaChannel::OnLoaded() {
  if (!quiet_) Raise("sound:channel:loaded");
}

void MediaChannel::OnError() {
  // The magnitude is stored, so a negative code still matches the positive silent codes.
  const int64_t code = std::llabs(static_cast<int64_t>(player_->ErrorCode()));
  SoundStateOf(engine_).last_error_code = code;
  for (int64_t silent : kSilentErrorCodes)
    if (code == silent) return;
  if (!quiet_) Raise("sound:channel:error");
}

void MediaChannel::Raise(const char* name) { RaiseEvent(engine_, name, false, id_, false); }

}  // namespace ixo::sound_family
