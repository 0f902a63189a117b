// The wave sound in real time on a fake sink: a sound ends by itself, a
// looping one goes on until stopped or replaced, a missing file is refused,
// and the wave volume reads back what was set.
#include "media/gstreamer/playbin_wave_sounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "tests/media/media_files.h"

namespace ixo::media {
namespace {

using namespace std::chrono_literals;
using test::RunMainLoopFor;
using test::RunMainLoopUntil;

class WaveSound : public test::MediaFiles {
 protected:
  void SetUp() override {
    test::MediaFiles::SetUp();
    setenv("IXO_AUDIO_SINK", "fakesink sync=true", 1);
  }
  void TearDown() override {
    unsetenv("IXO_AUDIO_SINK");
    test::MediaFiles::TearDown();
  }

  std::shared_ptr<ModuleWaveVolume> wave_volume_ = std::make_shared<ModuleWaveVolume>();
  PlaybinWaveSounds sounds_{wave_volume_};
};

TEST_F(WaveSound, PlaysToItsEnd) {
  ASSERT_TRUE(sounds_.Play(MakeWave("two.wav", 2), false));
  EXPECT_TRUE(sounds_.Sounding());
  RunMainLoopFor(100ms);
  EXPECT_TRUE(sounds_.Sounding());
  EXPECT_TRUE(RunMainLoopUntil([this] { return !sounds_.Sounding(); }, 3s));
}

TEST_F(WaveSound, LoopsUntilStopped) {
  ASSERT_TRUE(sounds_.Play(MakeOgg("one.ogg", 1), true));
  RunMainLoopFor(450ms);  // four times its length
  EXPECT_TRUE(sounds_.Sounding());
  sounds_.Stop();
  EXPECT_FALSE(sounds_.Sounding());
  RunMainLoopFor(200ms);
  EXPECT_FALSE(sounds_.Sounding());
}

TEST_F(WaveSound, ANewSoundReplacesALoopingOne) {
  ASSERT_TRUE(sounds_.Play(MakeWave("one.wav", 1), true));
  RunMainLoopFor(150ms);
  ASSERT_TRUE(sounds_.Play(MakeWave("two.wav", 2), false));
  EXPECT_TRUE(RunMainLoopUntil([this] { return !sounds_.Sounding(); }, 3s));
  RunMainLoopFor(200ms);
  EXPECT_FALSE(sounds_.Sounding());  // the loop did not come back
}

TEST_F(WaveSound, RefusesWhatIsNotAFile) {
  ASSERT_TRUE(sounds_.Play(MakeWave("one.wav", 1), true));
  EXPECT_FALSE(sounds_.Play(Path("missing.wav"), false));
  EXPECT_FALSE(sounds_.Sounding());  // the sound playing was replaced
  EXPECT_FALSE(sounds_.Play(Folder(), true));
}

TEST_F(WaveSound, BadFileEndsQuietly) {
  ASSERT_TRUE(sounds_.Play(RandomBytes(), true));
  EXPECT_TRUE(RunMainLoopUntil([this] { return !sounds_.Sounding(); }, 3s));
}

TEST_F(WaveSound, VolumeReadsBack) {
  EXPECT_EQ(sounds_.Volume(), (platform::WaveVolume{65535, 65535}));
  sounds_.SetVolume({.left = 1000, .right = 65535});
  EXPECT_EQ(sounds_.Volume(), (platform::WaveVolume{1000, 65535}));
  EXPECT_EQ(wave_volume_->Volume(), (platform::WaveVolume{1000, 65535}));
}

// The wave volume changes each side of the wave sound, the first and every
// later one.
TEST_F(WaveSound, VolumeGivesEachSide) {
  const std::string output = Path("output.raw");
  setenv("IXO_AUDIO_SINK", test::RawOutputSink(output).c_str(), 1);
  PlaybinWaveSounds sounds(wave_volume_);
  const std::string sound = MakeWave("one.wav", 1);
  auto play = [&] {
    EXPECT_TRUE(sounds.Play(sound, false));
    EXPECT_TRUE(RunMainLoopUntil([&] { return !sounds.Sounding(); }, 3s));
    return test::ReadSideLevels(output);
  };
  sounds.SetVolume({.left = 65535, .right = 32768});
  const test::SideLevels first = play();
  ASSERT_GT(first.frames, 4000u);
  ASSERT_GT(first.left, 1000);
  EXPECT_NEAR(first.right / first.left, 0.5, 0.02);
  sounds.SetVolume({.left = 0, .right = 65535});
  const test::SideLevels second = play();
  EXPECT_EQ(second.left, 0);
  EXPECT_NEAR(second.right, first.left, first.left * 0.02);
}

}  // namespace
}  // namespace ixo::media
