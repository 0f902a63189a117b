// Media players: each plays one media file at a time (any format the installed
// media framework plays), with volume, balance, rate, a selection of the file
// to play, a position to seek to, and notifications of what it does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ixo::platform {

// The play states a player is in.
inline constexpr int32_t kMediaStopped = 0;
inline constexpr int32_t kMediaPaused = 1;
inline constexpr int32_t kMediaPlaying = 2;
// Opening a file, or waiting for it to be ready to play.
inline constexpr int32_t kMediaWaiting = 3;

// The error codes players report, negative 32-bit values; scripts read their
// magnitudes.
inline constexpr int32_t kMediaErrorFileNotFound = static_cast<int32_t>(0x80070002);
inline constexpr int32_t kMediaErrorUnknownFileType = static_cast<int32_t>(0x80040240);
inline constexpr int32_t kMediaErrorUnsupportedStream = static_cast<int32_t>(0x80040265);
inline constexpr int32_t kMediaErrorInvalidFile = static_cast<int32_t>(0x8004022F);
// The output device or the media framework failed while playing.
inline constexpr int32_t kMediaErrorPlaybackFailed = static_cast<int32_t>(0x80040256);

// What a player reports. Changes that a call of the player makes are reported
// before the call returns; what the file does by itself (becoming ready,
// ending, failing) is reported from the message loop.
class MediaPlayerListener {
 public:
  virtual ~MediaPlayerListener() = default;
  virtual void OnPlayStateChange(int32_t state) = 0;
  // The file opened last is ready to play: its duration is known.
  virtual void OnLoaded() = 0;
  // The file cannot be opened or played: ErrorCode and ErrorDescription say why.
  virtual void OnError() = 0;
};

class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;

  // Opens a file (a path of this system, as the path function gives it), in
  // place of the one open now. With auto_start it plays once it is ready.
  virtual void Open(const std::string& path, bool auto_start) = 0;
  // Plays from the current position (a stopped player from the selection's
  // start when that lies further on); a file still opening plays once ready.
  // Nothing happens without a file.
  virtual void Play() = 0;
  // Stops and goes back to the start of the selection.
  virtual void Stop() = 0;
  virtual void Pause() = 0;

  virtual void SetMute(bool mute) = 0;
  // Hundredths of a decibel, -10000 (silent) to 0 (full).
  virtual void SetVolume(int32_t hundredths_db) = 0;
  // -10000 (left only) to 10000 (right only).
  virtual void SetBalance(int32_t balance) = 0;
  // 1.0 is normal speed.
  virtual void SetRate(double rate) = 0;
  // The part of the file that "play" plays, in seconds from the file's start;
  // a negative start is the file's start, a negative end its end.
  virtual void SetSelection(double start, double end) = 0;

  // Seconds from the file's start.
  virtual double Position() = 0;
  virtual void SetPosition(double seconds) = 0;
  // Seconds; 0 until the file is ready.
  virtual double Duration() = 0;
  virtual int32_t PlayState() = 0;

  // The last error: 0 and "" when there was none since the last Open; the
  // description in UTF-8.
  virtual int32_t ErrorCode() = 0;
  virtual std::string ErrorDescription() = 0;
};

class MediaPlayers {
 public:
  virtual ~MediaPlayers() = default;

  // Whether players can be made: the media framework and its player are
  // installed. Decided without loading or playing anything.
  virtual bool Available() = 0;
  // A new player with no file, or null, with why set, when the media
  // framework cannot be loaded.
  virtual std::unique_ptr<MediaPlayer> Create(MediaPlayerListener& listener, std::string& why) = 0;
};

}  // namespace ixo::platform
