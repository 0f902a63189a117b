// A player on playbin under a GLib main loop, playing in real time to a fake
// sink: opening, playing to the end and again, stopping, the selection, the
// rate, the gains of each side, and the errors of bad files.
#include "media/gstreamer/playbin_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/gstreamer/module_wave_volume.h"
#include "platform/media_players.h"
#include "tests/media/media_files.h"

namespace ixo::media {
namespace {

using namespace std::chrono_literals;
using test::RunMainLoopFor;
using test::RunMainLoopUntil;
using platform::kMediaPaused;
using platform::kMediaPlaying;
using platform::kMediaStopped;
using platform::kMediaWaiting;

// What the player reported, in order: "loaded", "error", or the state's number.
class RecordingListener : public platform::MediaPlayerListener {
 public:
  // Records the state number first and only then calls on_state, so a callback that plays again or
  // destroys the player finds its own event already recorded. The tests expect 3 after Open, 2
  // when playing, 1 when paused and 0 when stopped.
  void OnPlayStateChange(int32_t state) override {
    events.push_back(std::to_string(state));
    if (on_state) on_state(state);
  }
  void OnLoaded() override { events.push_back("loaded"); }
  void OnError() override { events.push_back("error"); }

  // Saw and Count search the whole history, so tests clear events when they care only about later
  // ones.
  bool Saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
  size_t Count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }

  std::vector<std::string> events;
  // Optional hook run from inside a state notification; tests use it to re-enter or destroy the
  // player.
  std::function<void(int32_t)> on_state;
};

class Player : public test::MediaFiles {
 protected:
  void SetUp() override {
    test::MediaFiles::SetUp();
    // A fakesink synchronised to the clock discards the sound but makes playback take real time.
    // It is set before any test makes its player.
    setenv("IXO_AUDIO_SINK", "fakesink sync=true", 1);
  }
  void TearDown() override {
    // The player goes first, while the folder and its files still exist and before the sink
    // setting is removed.
    player_.reset();
    unsetenv("IXO_AUDIO_SINK");
    test::MediaFiles::TearDown();
  }

  PlaybinPlayer& MakePlayer(std::chrono::milliseconds open_timeout = kOpenTimeout) {
    std::string why;
    // Assigning player_ destroys any earlier player, which lets loops make a fresh one per case.
    player_ = PlaybinPlayer::Create(listener_, wave_volume_, why, open_timeout);
    EXPECT_TRUE(player_) << why;
    return *player_;
  }
  // Opens a file and waits until it is ready.
  PlaybinPlayer& Opened(const std::string& path) {
    PlaybinPlayer& player = MakePlayer();
    player.Open(path, false);
    // Waits for either outcome, so a bad file does not hang the helper; the state must be stopped
    // in both cases.
    EXPECT_TRUE(RunMainLoopUntil([this] { return listener_.Saw("loaded") || listener_.Saw("error"); }, 5s));
    EXPECT_EQ(player.PlayState(), kMediaStopped);
    // Clears the opening events so each test sees only what follows.
    listener_.events.clear();
    return player;
  }
  bool RunUntilStopped(std::chrono::milliseconds timeout = 5s) {
    return RunMainLoopUntil([this] { return player_->PlayState() == kMediaStopped; }, timeout);
  }

  RecordingListener listener_;
  std::shared_ptr<ModuleWaveVolume> wave_volume_ = std::make_shared<ModuleWaveVolume>();
  std::unique_ptr<PlaybinPlayer> player_;
};

// Wall-clock seconds since start, for the real-time bounds.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(Player, OpensThenReportsLoadedFromTheLoop) {
  PlaybinPlayer& player = MakePlayer();
  player.Open(MakeWave("three.wav", 3), false);
  EXPECT_EQ(player.PlayState(), kMediaWaiting);
  // The waiting state is reported during Open itself, while loaded and stopped arrive only once
  // the loop runs.
  EXPECT_EQ(listener_.events, std::vector<std::string>{"3"});
  // Duration is 0 until the file has loaded.
  EXPECT_EQ(player.Duration(), 0);
  ASSERT_TRUE(RunMainLoopUntil([&] { return player.PlayState() != kMediaWaiting; }, 5s));
  EXPECT_EQ(listener_.events, (std::vector<std::string>{"3", "loaded", "0"}));
  EXPECT_NEAR(player.Duration(), 0.3, 0.01);
  EXPECT_EQ(player.Position(), 0);
  EXPECT_EQ(player.ErrorCode(), 0);
}

TEST_F(Player, PlaysToTheEndAndAgainFromTheNotification) {
  PlaybinPlayer& player = Opened(MakeWave("three.wav", 3));
  int ends = 0;
  // Plays again from inside the first stop notification, so the file plays twice without help from
  // the test body.
  listener_.on_state = [&](int32_t state) {
    if (state == kMediaStopped && ++ends == 1) player.Play();
  };
  const auto start = std::chrono::steady_clock::now();
  player.Play();
  EXPECT_EQ(listener_.events, std::vector<std::string>{"2"});  // before Play returned
  ASSERT_TRUE(RunMainLoopUntil([&] { return ends == 2; }, 5s));
  EXPECT_EQ(listener_.events, (std::vector<std::string>{"2", "0", "2", "0"}));
  // Two plays of 0.3 s each take about 0.6 s; 0.55 leaves slack for timing.
  EXPECT_GE(SecondsSince(start), 0.55);  // two plays in real time
  EXPECT_EQ(player.Position(), 0);
  EXPECT_EQ(player.PlayState(), kMediaStopped);
}

TEST_F(Player, AutoStartAndPlayWhileOpeningPlayOnceReady) {
  for (bool auto_start : {true, false}) {
    PlaybinPlayer& player = MakePlayer();
    listener_.events.clear();
    player.Open(MakeWave("two.wav", 2), auto_start);
    // Without auto start, Play during waiting is held until loading ends; both paths must yield
    // the same events.
    if (!auto_start) player.Play();
    EXPECT_EQ(player.PlayState(), kMediaWaiting);
    // The first stop marks the end of playback.
    ASSERT_TRUE(RunMainLoopUntil([&] { return listener_.Count("0") == 1; }, 5s)) << auto_start;
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"3", "loaded", "2", "0"})) << auto_start;
  }
}

TEST_F(Player, StopIsReportedBeforeItReturnsAndRewinds) {
  PlaybinPlayer& player = Opened(MakeWave("ten.wav", 10));
  // Selection from 0.2 with an end of -1. Play starts at 0.2, so after 300 ms of play the position
  // is past 0.3.
  player.SetSelection(0.2, -1);
  player.Play();
  RunMainLoopFor(300ms);
  EXPECT_GT(player.Position(), 0.3);
  player.Pause();
  EXPECT_EQ(player.PlayState(), kMediaPaused);
  player.Stop();
  // Pause and Stop are both reported before they return, without running the loop.
  EXPECT_EQ(listener_.events, (std::vector<std::string>{"2", "1", "0"}));
  // Stop rewinds to the selection's start, not to 0.
  EXPECT_EQ(player.Position(), 0.2);
  player.Stop();  // already stopped: nothing to report
  EXPECT_EQ(listener_.events.size(), 3u);
  RunMainLoopFor(100ms);
  EXPECT_EQ(listener_.events.size(), 3u);
}

TEST_F(Player, SelectionEndEndsTheStream) {
  PlaybinPlayer& player = Opened(MakeWave("ten.wav", 10));
  player.SetSelection(0.3, 0.5);
  EXPECT_EQ(player.Position(), 0.3);
  const auto start = std::chrono::steady_clock::now();
  player.Play();
  ASSERT_TRUE(RunUntilStopped());
  const double took = SecondsSince(start);
  // The selection spans 0.2 s, so playback lasts at least about 0.15 s.
  EXPECT_GE(took, 0.15);
  EXPECT_LT(took, 0.6);  // the whole file takes a second
  EXPECT_EQ(listener_.events, (std::vector<std::string>{"2", "0"}));
  // At the selection end the player stops and returns to the selection start.
  EXPECT_EQ(player.Position(), 0.3);
}

TEST_F(Player, PositionSetWhileStoppedIsWherePlayStarts) {
  PlaybinPlayer& player = Opened(MakeWave("ten.wav", 10));
  player.SetPosition(0.6);
  EXPECT_EQ(player.Position(), 0.6);
  player.Play();
  RunMainLoopFor(100ms);
  EXPECT_GE(player.Position(), 0.6);
  ASSERT_TRUE(RunUntilStopped());
  // After a natural end with no selection, the position returns to 0.
  EXPECT_EQ(player.Position(), 0);
}

TEST_F(Player, RateTwoPlaysTwiceAsFast) {
  PlaybinPlayer& player = Opened(MakeWave("ten.wav", 10));
  player.SetRate(2);
  const auto start = std::chrono::steady_clock::now();
  player.Play();
  ASSERT_TRUE(RunUntilStopped());
  const double took = SecondsSince(start);
  // The one-second file at rate 2 takes about half a second.
  EXPECT_GE(took, 0.4);
  EXPECT_LT(took, 0.85);
  player.SetRate(-1);  // refused: the rate stays
  player.Play();
  player.SetRate(0.5);  // while playing: half a second of play moves a quarter
  RunMainLoopFor(500ms);
  EXPECT_GT(player.Position(), 0.1);
  EXPECT_LT(player.Position(), 0.4);
  player.Stop();
}

TEST_F(Player, OpenReplacesTheFilePlaying) {
  PlaybinPlayer& player = Opened(MakeWave("ten.wav", 10));
  player.Play();
  RunMainLoopFor(100ms);
  // Open while playing replaces the file without a stop notification for the old one: the events
  // go straight from "2" to "3".
  player.Open(MakeOgg("two.ogg", 2), true);
  EXPECT_EQ(player.PlayState(), kMediaWaiting);
  // The duration is reset until the new file loads.
  EXPECT_EQ(player.Duration(), 0);
  ASSERT_TRUE(RunMainLoopUntil([&] { return listener_.Count("0") == 1; }, 5s));
  EXPECT_EQ(listener_.events, (std::vector<std::string>{"2", "3", "loaded", "2", "0"}));
  EXPECT_NEAR(player.Duration(), 0.2, 0.03);
}

// A file of pictures only plays, silently and for as long as it lasts.
TEST_F(Player, VideoWithoutSoundPlaysForItsLength) {
  PlaybinPlayer& player = Opened(MakeSilentVideo("pictures.ogg", 4));
  EXPECT_NEAR(player.Duration(), 0.4, 0.06);
  const auto start = std::chrono::steady_clock::now();
  player.Play();
  ASSERT_TRUE(RunUntilStopped());
  // With no sound, the end still waits for the pictures' running time.
  EXPECT_GE(SecondsSince(start), 0.3);
  EXPECT_EQ(listener_.events, (std::vector<std::string>{"2", "0"}));
}

TEST_F(Player, BadFilesReportTheirErrorsFromTheLoop) {
  for (const BadFile& c : BadFiles()) {
    // A one-second open timeout lets the stalled truncated Ogg fail well within the three-second
    // wait below.
    PlaybinPlayer& player = MakePlayer(1s);
    listener_.events.clear();
    const std::string path = c.make();
    player.Open(path, true);
    // The error is not reported during Open itself, only from the loop.
    EXPECT_FALSE(listener_.Saw("error")) << c.what;
    ASSERT_TRUE(RunMainLoopUntil([&] { return listener_.Saw("error"); }, 3s)) << c.what;
    EXPECT_EQ(player.ErrorCode(), c.code) << c.what << ": " << player.ErrorDescription();
    EXPECT_NE(player.ErrorDescription().find(std::filesystem::path(path).filename().string()), std::string::npos)
        << player.ErrorDescription();
    EXPECT_EQ(player.PlayState(), kMediaStopped) << c.what;
    EXPECT_FALSE(listener_.Saw("loaded")) << c.what;
    // After a failed open, Play does nothing and the state stays stopped.
    player.Play();  // no file to play
    EXPECT_EQ(player.PlayState(), kMediaStopped) << c.what;
  }
}

// A header that claims nearly 4 GB: the player plays what is there.
TEST_F(Player, WaveClaimingMoreThanItHoldsPlaysWhatItHolds) {
  PlaybinPlayer& player = MakePlayer();
  player.Open(WaveWithHugeDataSize(), true);
  ASSERT_TRUE(RunMainLoopUntil([&] { return listener_.Saw("error") || listener_.Count("0") == 1; }, 5s));
  // The inflated header is not treated as an error: the file loads, plays and stops.
  EXPECT_EQ(listener_.events, (std::vector<std::string>{"3", "loaded", "2", "0"})) << player.ErrorDescription();
  EXPECT_LT(player.Duration(), 1);
}

TEST_F(Player, DestroyedWithNotificationsPendingOrFromOne) {
  for (bool missing : {false, true}) {
    PlaybinPlayer& player = MakePlayer();
    player.Open(missing ? Path("missing.wav") : MakeWave("one.wav", 1), true);
    // Destroyed right after Open, with loading or the error still pending; the loop then runs over
    // whatever was queued.
    player_.reset();
    RunMainLoopFor(200ms);
  }
  PlaybinPlayer& player = MakePlayer();
  listener_.on_state = [this](int32_t state) {
    // Destroys the player from inside its own stop notification.
    if (state == kMediaStopped) player_.reset();
  };
  player.Open(MakeWave("one.wav", 1), true);
  ASSERT_TRUE(RunMainLoopUntil([this] { return !player_; }, 5s));
  // Runs a little longer for anything queued after the destroying notification.
  RunMainLoopFor(100ms);
}

// The sound that reaches the output, written to a file.
class PlayerOutput : public Player {
 protected:
  void SetUp() override {
    Player::SetUp();
    output_ = Path("output.raw");
    // Replaces the fakesink setting made by Player::SetUp, so each player writes the sound
    // reaching its output to output.raw.
    setenv("IXO_AUDIO_SINK", test::RawOutputSink(output_).c_str(), 1);
  }
  std::string output_;
};

TEST_F(PlayerOutput, VolumeBalanceMuteAndWaveVolumeGiveEachSide) {
  // Volume -2000 should give a tenth of the level on both sides. Balance 10000 silences the left,
  // and -2000 brings the right to a tenth. Mute silences both. Wave volumes 32768 and 16384 of
  // 65535 give about a half and a quarter. Balance -10000 silences the right whatever its wave
  // volume.
  struct Case {
    int32_t volume, balance;
    bool mute;
    platform::WaveVolume wave;
    double left, right;  // relative to the full level
  } cases[] = {
      {0, 0, false, {65535, 65535}, 1, 1},
      {0, 10000, false, {65535, 65535}, 0, 1},
      {0, -2000, false, {65535, 65535}, 1, 0.1},
      {-2000, 0, false, {65535, 65535}, 0.1, 0.1},
      {0, 0, true, {65535, 65535}, 0, 0},
      {0, 0, false, {0, 65535}, 0, 1},
      {0, 0, false, {32768, 16384}, 0.5, 0.25},
      {0, -10000, false, {65535, 32768}, 1, 0},
  };
  // The left level of the first case, at full volume and centred, is the reference for every case.
  double full = 0;
  for (const Case& c : cases) {
    PlaybinPlayer& player = Opened(MakeWave("one.wav", 1));
    player.SetVolume(c.volume);
    player.SetBalance(c.balance);
    player.SetMute(c.mute);
    // The shared wave volume is applied on top of the player's own volume, balance and mute.
    wave_volume_->SetVolume(c.wave);
    player.Play();
    ASSERT_TRUE(RunUntilStopped());
    player_.reset();  // closes the file
    const test::SideLevels levels = test::ReadSideLevels(output_);
    // One tenth-of-a-second file gives 4410 frames at 44.1 kHz.
    ASSERT_GT(levels.frames, 4000u);
    if (full == 0) full = levels.left;
    ASSERT_GT(full, 1000);
    EXPECT_NEAR(levels.left / full, c.left, 0.02) << c.volume << " " << c.balance << " " << c.wave.left;
    EXPECT_NEAR(levels.right / full, c.right, 0.02) << c.volume << " " << c.balance << " " << c.wave.right;
  }
}

}  // namespace
}  // namespace ixo::media
