// A media player on one playbin whose audio goes to an AudioOutput. The bus
// is watched from the GLib default main context, where the desktop host runs
// GTK's main loop: what the file does by itself (prerolling, ending, failing)
// is reported from there; what a call changes is reported before it returns.
//
// Open reports waiting at once, then from the loop OnLoaded and stopped (or
// playing, when it was asked to play); a file that fails reports OnError, then
// stopped when it was not, and one that is not ready within the open timeout
// fails as an invalid file.
//
// A stopped player keeps its pipeline paused and remembers where the next
// play starts (the selection's start, or where SetPosition put it); every play
// from there seeks with the selection's end as the stop, so that the end of
// the selection ends the stream.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/gstreamer/audio_output.h"
#include "media/gstreamer/media_errors.h"
#include "media/gstreamer/media_file.h"
#include "media/gstreamer/module_wave_volume.h"
#include "platform/media_players.h"

namespace ixo::media {

class PlaybinPlayer : public platform::MediaPlayer, private WaveGainsListener {
 public:
  // Null with why set when playbin or the audio output cannot be made.
  // open_timeout: how long a file may take to become ready before it fails.
  static std::unique_ptr<PlaybinPlayer> Create(platform::MediaPlayerListener& listener,
                                               std::shared_ptr<ModuleWaveVolume> wave_volume, std::string& why,
                                               std::chrono::milliseconds open_timeout = kOpenTimeout);
  ~PlaybinPlayer() override;
  PlaybinPlayer(const PlaybinPlayer&) = delete;
  PlaybinPlayer& operator=(const PlaybinPlayer&) = delete;

  void Open(const std::string& path, bool auto_start) override;
  void Play() override;
  void Stop() override;
  void Pause() override;
  void SetMute(bool mute) override;
  void SetVolume(int32_t hundredths_db) override;
  void SetBalance(int32_t balance) override;
  void SetRate(double rate) override;
  void SetSelection(double start, double end) override;
  double Position() override;
  void SetPosition(double seconds) override;
  double Duration() override { return duration_; }
  int32_t PlayState() override { return state_; }
  int32_t ErrorCode() override { return error_.code; }
  std::string ErrorDescription() override { return error_.description; }

 private:
  PlaybinPlayer(platform::MediaPlayerListener& listener, std::shared_ptr<ModuleWaveVolume> wave_volume,
                GstElement* playbin, std::unique_ptr<AudioOutput> output, std::chrono::milliseconds open_timeout);

  static gboolean OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
  static gboolean OnOpenFailed(gpointer self);
  static gboolean OnOpenTimedOut(gpointer self);
  void OnWaveGains(StereoGains gains) override;

  void HandleMessage(GstMessage* message);
  void OnPrerolled();
  void OnEndOfStream();
  void OnError(GstMessage* message);
  // Closes the file after an error and reports it.
  void Fail(MediaError error);
  // Calls the listener; false when the player was destroyed meanwhile (the
  // caller then touches nothing of it).
  bool Notify(const std::function<void(platform::MediaPlayerListener&)>& call);
  // Goes to state and reports it when it differs; false as Notify.
  bool ChangeState(int32_t state);

  // Seeks to start with the selection's end as the stop, at the rate.
  void SeekFrom(double start);
  double SelectionStart() const { return selection_start_ < 0 ? 0 : selection_start_; }
  double QueriedPosition();
  void QueryDuration();
  void ApplyGains();
  void CancelOpenFailure();
  void CancelOpenTimeout();

  platform::MediaPlayerListener& listener_;
  std::shared_ptr<ModuleWaveVolume> wave_volume_;
  std::unique_ptr<AudioOutput> output_;
  GstElement* playbin_;
  GstBus* bus_;
  GSource* bus_watch_ = nullptr;
  guint open_failure_ = 0;  // the idle source reporting a file that cannot be opened
  guint open_timeout_ = 0;  // the timeout source ending an open that stalls
  std::chrono::milliseconds open_timeout_length_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::string path_;
  bool has_file_ = false;       // a file is open and has not failed
  bool loading_ = false;        // prerolling the file opened last
  bool play_when_loaded_ = false;
  bool plugin_missing_ = false;  // the file opened last needs a plugin that is missing
  int32_t state_ = platform::kMediaStopped;
  double duration_ = 0;
  double stopped_position_ = 0;     // where a play from stopped starts
  std::optional<double> seek_target_;  // the position while a seek settles
  double last_position_ = 0;
  MediaError error_;

  int32_t volume_ = 0;
  int32_t balance_ = 0;
  bool mute_ = false;
  double rate_ = 1;
  double selection_start_ = -1;
  double selection_end_ = -1;
};

}  // namespace ixo::media
