/*
 * Simulated playback built from a clock and timers, with no sound output. Open asks the module to
 * probe the file and sets a short timer whose tick runs FinishOpening, which reports either loaded
 * or an error. Play records the clock tick it started at and sets an end timer for the selection's
 * end. While playing, Position is computed from the ticks elapsed since that anchor, times the
 * rate. The end timer stops playback and rewinds to the selection's start. Play or Stop called
 * while a file is still opening only set or clear play_when_ready_, which FinishOpening then
 * honours.
 */
#include "media/virtual_media_players.h"

#include <algorithm>
#include <cmath>

namespace ixo::media {

namespace {

using platform::kMediaPaused;
using platform::kMediaPlaying;
using platform::kMediaStopped;
using platform::kMediaWaiting;

// The shortest pass a timer measures, so that an empty file played endlessly
// still lets time go on between its passes.
constexpr uint32_t kShortestPassMs = 1;

class VirtualMediaPlayer : public platform::MediaPlayer {
 public:
  VirtualMediaPlayer(platform::Timers& timers, platform::Clock& clock, MediaModule& module,
                     platform::MediaPlayerListener& listener)
      : timers_(timers), clock_(clock), module_(module), listener_(listener) {}

  ~VirtualMediaPlayer() override {
    timers_.StopTimer(open_timer_);
    timers_.StopTimer(end_timer_);
  }

  // Both timers are stopped first, so that no tick meant for the previous file lands on the new
  // one's state.
  void Open(const std::string& path, bool auto_start) override {
    timers_.StopTimer(end_timer_);
    timers_.StopTimer(open_timer_);
    facts_ = module_.Probe(path);
    ready_ = false;
    state_ = kMediaWaiting;
    play_when_ready_ = auto_start;
    position_ = 0;
    error_code_ = 0;
    error_description_.clear();
    // A file becomes ready (or fails) by itself: the loop reports it.
    open_timer_ = timers_.StartTimer(kShortestPassMs, [this] {
      timers_.StopTimer(open_timer_);
      open_timer_ = 0;
      FinishOpening();
    });
  }

  // A Play that arrives while the file is opening is remembered and carried out by FinishOpening.
  void Play() override {
    if (state_ == kMediaWaiting) play_when_ready_ = true;
    if (!ready_ || state_ == kMediaPlaying) return;
    // From stopped, playback starts no earlier than the selection: with selection start 5 and
    // position 0, it starts at 5.
    if (state_ == kMediaStopped) position_ = std::max(position_, SelectionStart());
    anchor_tick_ = clock_.TickCount();
    state_ = kMediaPlaying;
    listener_.OnPlayStateChange(kMediaPlaying);
    // The listener may have called Stop or Pause from inside the callback, so the state is checked
    // again before the end timer is set.
    if (state_ == kMediaPlaying) ScheduleEnd();
  }

  void Stop() override {
    play_when_ready_ = false;
    // From waiting, Stop only cancels the pending auto start.
    if (state_ != kMediaPlaying && state_ != kMediaPaused) return;
    timers_.StopTimer(end_timer_);
    state_ = kMediaStopped;
    position_ = SelectionStart();
    listener_.OnPlayStateChange(kMediaStopped);
  }

  void Pause() override {
    if (state_ != kMediaPlaying) return;
    // The elapsed time is folded in while the state is still playing, because Position reads the
    // clock only in that state.
    position_ = Position();
    timers_.StopTimer(end_timer_);
    state_ = kMediaPaused;
    listener_.OnPlayStateChange(kMediaPaused);
  }

  // Nothing is heard: the levels have nothing to act on.
  void SetMute(bool) override {}
  void SetVolume(int32_t) override {}
  void SetBalance(int32_t) override {}

  void SetRate(double rate) override {
    // Time already played is counted at the old rate before the new rate applies; a rate of zero
    // or below becomes 1.0.
    Reanchor();
    rate_ = rate > 0 ? rate : 1.0;
    if (state_ == kMediaPlaying) ScheduleEnd();
  }

  void SetSelection(double start, double end) override {
    Reanchor();
    selection_start_ = start;
    selection_end_ = end;
    if (state_ == kMediaPlaying) ScheduleEnd();
  }

  double Position() override {
    if (state_ != kMediaPlaying) return position_;
    // Unsigned subtraction still gives the right elapsed time when the tick count wraps.
    const uint32_t elapsed_ms = clock_.TickCount() - anchor_tick_;
    // Position is capped at the selection's end, but never below position_. Example: position_ 2,
    // 1500 ms elapsed at rate 2 gives 5, which is capped to an end of 4.
    return std::min(position_ + elapsed_ms / 1000.0 * rate_, std::max(position_, SelectionEnd()));
  }

  void SetPosition(double seconds) override {
    // Before the file is ready Duration is 0, so any seek made then reads as 0.
    position_ = std::clamp(seconds, 0.0, Duration());
    anchor_tick_ = clock_.TickCount();
    if (state_ == kMediaPlaying) ScheduleEnd();
  }

  double Duration() override { return ready_ ? facts_.duration : 0; }
  int32_t PlayState() override { return state_; }
  int32_t ErrorCode() override { return error_code_; }
  std::string ErrorDescription() override { return error_description_; }

 private:
  void FinishOpening() {
    if (facts_.error_code != 0) {
      state_ = kMediaStopped;
      error_code_ = facts_.error_code;
      error_description_ = facts_.error_description;
      listener_.OnError();
      return;
    }
    ready_ = true;
    state_ = kMediaStopped;
    position_ = SelectionStart();
    const bool play = play_when_ready_;
    play_when_ready_ = false;
    listener_.OnLoaded();
    // OnLoaded may have opened another file or started playback, so ready_ and state_ are checked
    // again.
    if (play && state_ == kMediaStopped && ready_) Play();
  }

  double SelectionStart() const {
    // A negative selection bound means none is set; set bounds are capped at the duration.
    return selection_start_ >= 0 ? std::min(selection_start_, facts_.duration) : 0;
  }
  double SelectionEnd() const {
    return selection_end_ >= 0 ? std::min(selection_end_, facts_.duration) : facts_.duration;
  }

  // Folds the time played so far into the position, so that the rate or the
  // selection can change from now on.
  void Reanchor() {
    position_ = Position();
    anchor_tick_ = clock_.TickCount();
  }

  // Sets the timer for the end of the played part.
  void ScheduleEnd() {
    timers_.StopTimer(end_timer_);
    // Example: 2.5 s left at rate 2 gives 1.25 s, or 1250 ms. The interval is at least 1 ms, and a
    // huge value is clamped so it fits in uint32_t.
    const double remaining = std::max(0.0, SelectionEnd() - Position()) / rate_;
    const double ms = std::ceil(remaining * 1000);
    const uint32_t interval = ms >= 4e9 ? 4000000000u : std::max(kShortestPassMs, static_cast<uint32_t>(ms));
    end_timer_ = timers_.StartTimer(interval, [this] {
      timers_.StopTimer(end_timer_);
      end_timer_ = 0;
      // Reaching the end stops playback and rewinds it; nothing here repeats the file.
      state_ = kMediaStopped;
      position_ = SelectionStart();
      listener_.OnPlayStateChange(kMediaStopped);
    });
  }

  platform::Timers& timers_;
  platform::Clock& clock_;
  MediaModule& module_;
  platform::MediaPlayerListener& listener_;
  MediaFacts facts_;
  bool ready_ = false;
  bool play_when_ready_ = false;
  int32_t state_ = kMediaStopped;
  // While playing: the position at anchor_tick_; otherwise the position.
  double position_ = 0;
  // The tick at which position_ was last set; only meaningful while playing.
  uint32_t anchor_tick_ = 0;
  double rate_ = 1.0;
  // -1 means the selection has no start (or, for the next field, no end).
  double selection_start_ = -1;
  double selection_end_ = -1;
  int32_t error_code_ = 0;
  std::string error_description_;
  platform::TimerId open_timer_ = 0;
  platform::TimerId end_timer_ = 0;
};

}  // namespace

VirtualMediaPlayers::VirtualMediaPlayers(platform::Timers& timers, platform::Clock& clock, MediaModuleSource& module)
    : timers_(timers), clock_(clock), module_(module) {}

bool VirtualMediaPlayers::Available() { return module_.Installed(); }

std::unique_ptr<platform::MediaPlayer> VirtualMediaPlayers::Create(platform::MediaPlayerListener& listener,
                                                                   std::string& why) {
  // On failure the module source receives why, and no player is created.
  MediaModule* module = module_.Get(why);
  if (!module) return nullptr;
  return std::make_unique<VirtualMediaPlayer>(timers_, clock_, *module, listener);
}

}  // namespace ixo::media
