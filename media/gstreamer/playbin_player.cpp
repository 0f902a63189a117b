/*
 * Plays one file at a time through a playbin whose audio goes to an AudioOutput, reporting loads,
 * state changes and errors to a listener. Open sets PAUSED to preroll and arms a timeout; bus
 * messages on the default main context then drive OnPrerolled, OnEndOfStream and OnError. Stopped
 * means paused at a kept position, so Play and Pause from stopped seek there first. Seeks carry
 * the rate and the selection end. Gains combine the player's volume, balance and mute with the
 * module's wave gains. Every listener call goes through Notify, which tells whether the player
 * survived it.
 */
#include "media/gstreamer/playbin_player.h"

#include <gst/pbutils/pbutils.h>

#include <cmath>
#include <utility>

#include "media/gstreamer/media_file.h"
#include "media/gstreamer/sound_playbin.h"

namespace ixo::media {

namespace {

using platform::kMediaPaused;
using platform::kMediaPlaying;
using platform::kMediaStopped;
using platform::kMediaWaiting;

// Rounds to the nearest nanosecond: 0.5 s gives 500000000.
gint64 Nanoseconds(double seconds) { return static_cast<gint64>(std::llround(seconds * GST_SECOND)); }

double Seconds(gint64 nanoseconds) { return static_cast<double>(nanoseconds) / GST_SECOND; }

// Rates a seek accepts: forward and not absurd.
bool UsableRate(double rate) { return std::isfinite(rate) && rate > 0.001 && rate <= 1000; }

}  // namespace

std::unique_ptr<PlaybinPlayer> PlaybinPlayer::Create(platform::MediaPlayerListener& listener,
                                                     std::shared_ptr<ModuleWaveVolume> wave_volume, std::string& why,
                                                     std::chrono::milliseconds open_timeout) {
  // The output comes first because its bin is handed to the playbin; on either failure why is
  // already set.
  std::unique_ptr<AudioOutput> output = AudioOutput::Create(why);
  if (!output) return nullptr;
  GstElement* playbin = MakeSoundPlaybin(output->bin(), why);
  if (!playbin) return nullptr;
  return std::unique_ptr<PlaybinPlayer>(
      new PlaybinPlayer(listener, std::move(wave_volume), playbin, std::move(output), open_timeout));
}

PlaybinPlayer::PlaybinPlayer(platform::MediaPlayerListener& listener, std::shared_ptr<ModuleWaveVolume> wave_volume,
                             GstElement* playbin, std::unique_ptr<AudioOutput> output,
                             std::chrono::milliseconds open_timeout)
    : listener_(listener),
      wave_volume_(std::move(wave_volume)),
      output_(std::move(output)),
      playbin_(playbin),
      bus_(gst_element_get_bus(playbin)),
      open_timeout_length_(open_timeout) {
  bus_watch_ = gst_bus_create_watch(bus_);
  g_source_set_callback(bus_watch_, G_SOURCE_FUNC(&OnBusMessage), this, nullptr);
  // Attached to the default main context, so messages are handled only while that context's loop
  // runs.
  g_source_attach(bus_watch_, nullptr);
  wave_volume_->AddListener(*this);
  // Sets the output from the initial volume, balance, mute and wave gains before any file plays.
  ApplyGains();
}

PlaybinPlayer::~PlaybinPlayer() {
  *alive_ = false;
  wave_volume_->RemoveListener(*this);
  CancelOpenFailure();
  CancelOpenTimeout();
  g_source_destroy(bus_watch_);
  g_source_unref(bus_watch_);
  // The playbin is taken to NULL before its reference is dropped.
  gst_element_set_state(playbin_, GST_STATE_NULL);
  gst_object_unref(bus_);
  gst_object_unref(playbin_);
}

void PlaybinPlayer::Open(const std::string& path, bool auto_start) {
  // Going to NULL drops the previous file's messages still on the bus.
  gst_element_set_state(playbin_, GST_STATE_NULL);
  // Pending callbacks of an earlier file are cancelled so they cannot report on this one.
  CancelOpenFailure();
  CancelOpenTimeout();
  path_ = path;
  error_ = {};
  duration_ = 0;
  stopped_position_ = 0;
  last_position_ = 0;
  seek_target_.reset();
  plugin_missing_ = false;
  play_when_loaded_ = false;
  const std::string uri = IsRegularFile(path) ? FileUri(path) : std::string();
  if (uri.empty()) {
    has_file_ = false;
    loading_ = false;
    error_ = FileNotFoundError(path);
    // OnError comes from an idle callback after Open returns, while the stopped state is announced
    // at once.
    open_failure_ = g_idle_add(&OnOpenFailed, this);
    ChangeState(kMediaStopped);
    return;
  }
  g_object_set(playbin_, "uri", uri.c_str(), nullptr);
  has_file_ = true;
  loading_ = true;
  // Kept until preroll completes; Play, Stop and Pause while waiting only change this flag.
  play_when_loaded_ = auto_start;
  // A failure to start prerolling is posted on the bus as an error.
  gst_element_set_state(playbin_, GST_STATE_PAUSED);
  // If preroll has not finished within this many milliseconds, OnOpenTimedOut fails the open.
  open_timeout_ = g_timeout_add(static_cast<guint>(open_timeout_length_.count()), &OnOpenTimedOut, this);
  ChangeState(kMediaWaiting);
}

void PlaybinPlayer::Play() {
  if (!has_file_) return;
  switch (state_) {
    case kMediaWaiting:
      play_when_loaded_ = true;
      return;
    case kMediaPlaying:
      return;
    case kMediaStopped:
      // Stop left the pipeline where it ended, so playing from stopped seeks to the kept position
      // first.
      SeekFrom(stopped_position_);
      break;
  }
  gst_element_set_state(playbin_, GST_STATE_PLAYING);
  ChangeState(kMediaPlaying);
}

void PlaybinPlayer::Stop() {
  if (!has_file_) return;
  if (state_ == kMediaWaiting) {
    play_when_loaded_ = false;
    return;
  }
  if (state_ == kMediaStopped) return;
  gst_element_set_state(playbin_, GST_STATE_PAUSED);
  // The next Play starts at the position SelectionStart gives, not where playback stopped.
  stopped_position_ = SelectionStart();
  seek_target_.reset();
  ChangeState(kMediaStopped);
}

void PlaybinPlayer::Pause() {
  if (!has_file_) return;
  switch (state_) {
    case kMediaWaiting:
      play_when_loaded_ = false;
      return;
    case kMediaPaused:
      return;
    case kMediaStopped:
      SeekFrom(stopped_position_);
      break;
    case kMediaPlaying:
      gst_element_set_state(playbin_, GST_STATE_PAUSED);
      break;
  }
  ChangeState(kMediaPaused);
}

void PlaybinPlayer::SetMute(bool mute) {
  mute_ = mute;
  ApplyGains();
}

void PlaybinPlayer::SetVolume(int32_t hundredths_db) {
  volume_ = hundredths_db;
  ApplyGains();
}

void PlaybinPlayer::SetBalance(int32_t balance) {
  balance_ = balance;
  ApplyGains();
}

void PlaybinPlayer::SetRate(double rate) {
  if (!UsableRate(rate)) return;
  rate_ = rate;
  // When stopped or waiting the rate is only kept for the next seek.
  if (state_ == kMediaPlaying || state_ == kMediaPaused) SeekFrom(Position());
}

void PlaybinPlayer::SetSelection(double start, double end) {
  // A non-finite bound becomes -1, meaning none; SeekFrom applies an end only when selection_end_
  // >= 0.
  selection_start_ = std::isfinite(start) ? start : -1;
  selection_end_ = std::isfinite(end) ? end : -1;
  if (state_ == kMediaPlaying || state_ == kMediaPaused)
    SeekFrom(Position());
  else if (state_ == kMediaStopped)
    stopped_position_ = SelectionStart();
}

double PlaybinPlayer::Position() {
  if (!has_file_ || state_ == kMediaWaiting) return 0;
  if (state_ == kMediaStopped) return stopped_position_;
  // Until ASYNC_DONE clears it, the target of a pending seek is reported instead of the queried
  // position.
  if (seek_target_) return *seek_target_;
  return QueriedPosition();
}

void PlaybinPlayer::SetPosition(double seconds) {
  // NaN, infinite or negative positions become 0; while waiting the position is dropped.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (state_ == kMediaStopped) stopped_position_ = seconds;
  if (state_ == kMediaPlaying || state_ == kMediaPaused) SeekFrom(seconds);
}

gboolean PlaybinPlayer::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
  static_cast<PlaybinPlayer*>(self)->HandleMessage(message);
  // The watch stays while the player lives; its destructor removes it.
  return G_SOURCE_CONTINUE;
}

gboolean PlaybinPlayer::OnOpenFailed(gpointer self) {
  auto& player = *static_cast<PlaybinPlayer*>(self);
  // Zeroed first so CancelOpenFailure never removes a source that is already being removed.
  player.open_failure_ = 0;
  player.Notify([](platform::MediaPlayerListener& listener) { listener.OnError(); });
  return G_SOURCE_REMOVE;
}

gboolean PlaybinPlayer::OnOpenTimedOut(gpointer self) {
  auto& player = *static_cast<PlaybinPlayer*>(self);
  player.open_timeout_ = 0;
  player.Fail(OpenTimeoutError(player.path_));
  return G_SOURCE_REMOVE;
}

void PlaybinPlayer::OnWaveGains(StereoGains) { ApplyGains(); }

void PlaybinPlayer::HandleMessage(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_STATE_CHANGED:
      // Preroll is complete when the playbin itself rests in PAUSED with nothing pending, and only
      // while loading.
      if (GST_MESSAGE_SRC(message) == GST_OBJECT(playbin_) && loading_) {
        GstState now, pending;
        gst_message_parse_state_changed(message, nullptr, &now, &pending);
        if (now == GST_STATE_PAUSED && pending == GST_STATE_VOID_PENDING) OnPrerolled();
      }
      break;
    case GST_MESSAGE_ASYNC_DONE:
      // The flushing seek has settled, so Position goes back to querying.
      seek_target_.reset();
      break;
    case GST_MESSAGE_DURATION_CHANGED:
      // Changes during loading are skipped; OnPrerolled queries the duration then.
      if (has_file_ && !loading_) QueryDuration();
      break;
    case GST_MESSAGE_EOS:
      OnEndOfStream();
      break;
    case GST_MESSAGE_ELEMENT:
      // Remembered for OnError, where it selects the unsupported-stream code.
      if (gst_is_missing_plugin_message(message)) plugin_missing_ = true;
      break;
    case GST_MESSAGE_ERROR:
      OnError(message);
      break;
    default:
      break;
  }
}

void PlaybinPlayer::OnPrerolled() {
  loading_ = false;
  CancelOpenTimeout();
  QueryDuration();
  stopped_position_ = SelectionStart();
  const bool play = play_when_loaded_;
  play_when_loaded_ = false;
  // Ready: a call of the listener from OnLoaded acts on a stopped player.
  state_ = kMediaStopped;
  // false: the listener destroyed the player, so nothing more may be touched.
  if (!Notify([](platform::MediaPlayerListener& listener) { listener.OnLoaded(); })) return;
  if (state_ != kMediaStopped || !has_file_ || loading_) return;  // the listener already moved it
  // Play announces playing; otherwise the silently set stopped state is announced now.
  if (play) {
    Play();
  } else {
    Notify([](platform::MediaPlayerListener& listener) { listener.OnPlayStateChange(kMediaStopped); });
  }
}

void PlaybinPlayer::OnEndOfStream() {
  // Only counts while playing; the pipeline is paused and rewound as Stop does.
  if (state_ != kMediaPlaying) return;
  gst_element_set_state(playbin_, GST_STATE_PAUSED);
  stopped_position_ = SelectionStart();
  seek_target_.reset();
  ChangeState(kMediaStopped);
}

void PlaybinPlayer::OnError(GstMessage* message) {
  GError* error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  MediaError media_error = MediaErrorOf(path_, error, plugin_missing_);
  if (error) g_error_free(error);
  Fail(std::move(media_error));
}

void PlaybinPlayer::Fail(MediaError error) {
  error_ = std::move(error);
  CancelOpenTimeout();
  // NULL also drops whatever else the broken pipeline posted.
  gst_element_set_state(playbin_, GST_STATE_NULL);
  has_file_ = false;
  loading_ = false;
  play_when_loaded_ = false;
  seek_target_.reset();
  stopped_position_ = 0;
  // Stopped is announced after OnError only for a player that was not already stopped and that the
  // listener did not reopen.
  const int32_t before = state_;
  state_ = kMediaStopped;
  if (!Notify([](platform::MediaPlayerListener& listener) { listener.OnError(); })) return;
  if (before != kMediaStopped && state_ == kMediaStopped && !has_file_)
    Notify([](platform::MediaPlayerListener& listener) { listener.OnPlayStateChange(kMediaStopped); });
}

bool PlaybinPlayer::Notify(const std::function<void(platform::MediaPlayerListener&)>& call) {
  // The copy keeps the flag alive even when the call deletes the player, whose destructor sets it
  // false.
  const std::shared_ptr<bool> alive = alive_;
  call(listener_);
  return *alive;
}

bool PlaybinPlayer::ChangeState(int32_t state) {
  // An unchanged state is not announced.
  if (state_ == state) return true;
  state_ = state;
  return Notify([state](platform::MediaPlayerListener& listener) { listener.OnPlayStateChange(state); });
}

void PlaybinPlayer::SeekFrom(double start) {
  gint64 stop = GST_CLOCK_TIME_NONE;
  // Playback stops at the selection end and a later start is clamped to it: end 10 s, start 12 s
  // seeks to 10 s.
  if (selection_end_ >= 0) {
    stop = Nanoseconds(selection_end_);
    start = std::min(start, selection_end_);
  }
  // The end and the settling of an earlier seek no longer apply.
  while (GstMessage* stale = gst_bus_pop_filtered(bus_, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ASYNC_DONE)))
    gst_message_unref(stale);
  // FLUSH discards queued data so the seek acts at once; ACCURATE lands on the exact time rather
  // than a keyframe.
  const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (gst_element_seek(playbin_, rate_, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, Nanoseconds(start),
                       GST_SEEK_TYPE_SET, stop))
    seek_target_ = start;
}

double PlaybinPlayer::QueriedPosition() {
  gint64 position = 0;
  // A failed query keeps the last good position instead of jumping to 0.
  if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &position) && position >= 0)
    last_position_ = Seconds(position);
  return last_position_;
}

void PlaybinPlayer::QueryDuration() {
  gint64 duration = 0;
  // An unknown or zero duration leaves duration_ as it was, 0 after Open.
  if (gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) && duration > 0) duration_ = Seconds(duration);
}

// The wave gains are a default StereoGains while the sound server holds the volume.
void PlaybinPlayer::ApplyGains() { output_->SetGains(PlayerGains(volume_, balance_, mute_) * wave_volume_->Gains()); }

void PlaybinPlayer::CancelOpenFailure() {
  // Zero means nothing is pending; each callback zeroes its own id before returning
  // G_SOURCE_REMOVE.
  if (open_failure_) g_source_remove(open_failure_);
  open_failure_ = 0;
}

void PlaybinPlayer::CancelOpenTimeout() {
  if (open_timeout_) g_source_remove(open_timeout_);
  open_timeout_ = 0;
}

}  // namespace ixo::media
