// The wave volume on a sound server of the test's own: what is written lands
// on this process's streams, each side on its channels, and on streams that
// start later, never on another process's; what is read is the server's; and
// with no server, or one that has gone, no call waits long.
#include "media/pulse/sound_server_volume.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "media/pulse/server_volume_mapping.h"
#include "tests/media/pulse/channel_volumes.h"
#include "tests/media/pulse/print_wave_volume.h"
#include "tests/media/pulse/private_sound_server.h"
#include "tests/media/pulse/server_streams.h"

namespace ixo::media::pulse {
namespace {

using platform::WaveVolume;
using Clock = std::chrono::steady_clock;

// A second for the server to answer, and room for a busy machine.
constexpr auto kQuickAnswer = std::chrono::milliseconds(2500);
// Full on both sides: what Read gives before anything has been written.
constexpr WaveVolume kFull = {.left = 65535, .right = 65535};

// The levels of the stream named name once they are levels (new streams get
// their volume a moment after they start), or as they were last seen.
std::vector<uint16_t> StreamLevels(const std::string& name, const std::vector<uint16_t>& levels) {
  // The expected levels also serve as the wait's condition. Returning the last levels seen makes a
  // mismatch print the real ones, and an empty vector means the stream never appeared.
  const auto stream =
      test::WaitForStream(name, [&](const test::ServerStream& seen) { return Levels(seen.volume) == levels; });
  return stream ? Levels(stream->volume) : std::vector<uint16_t>{};
}

// server_ is built before SetUp runs, so PULSE_SERVER already names the private server when
// Connect is called. Members are destroyed in reverse order, so volume_ goes before the server is
// killed and the variables are restored.
class SoundServerVolumeTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!server_.why_not_running().empty())
      GTEST_SKIP() << "No sound server for the test: " << server_.why_not_running();
    volume_ = SoundServerVolume::Connect("sound server volume test");
    ASSERT_NE(volume_, nullptr);
  }

  test::PrivateSoundServer server_;
  std::unique_ptr<SoundServerVolume> volume_;
};

TEST_F(SoundServerVolumeTest, WithNoStreamTheVolumeIsFullUntilWrittenThenWhatWasWritten) {
  EXPECT_EQ(volume_->Read(), kFull);
  const WaveVolume written = {.left = 1000, .right = 2000};
  EXPECT_TRUE(volume_->Write(written));
  EXPECT_EQ(volume_->Read(), written);
}

// The stereo, six-channel and mono maps each get every side's level on that side's channels, and
// the larger level on front-center, lfe and mono.
TEST_F(SoundServerVolumeTest, WriteSetsEachSideOnTheChannelsOfEveryStreamOfThisProcess) {
  test::PlayingStream stereo("stereo", Map("front-left,front-right"));
  test::PlayingStream surround("surround", Map("front-left,front-right,front-center,lfe,rear-left,rear-right"));
  test::PlayingStream mono("mono", Map("mono"));
  ASSERT_TRUE(stereo.playing() && surround.playing() && mono.playing());
  // The cases cover each side silent, unequal levels, the two values either side of the midpoint,
  // both silent, and full again at the end.
  const WaveVolume volumes[] = {{.left = 0, .right = 65535},     {.left = 65535, .right = 0},
                                {.left = 12345, .right = 54321}, {.left = 32768, .right = 32767},
                                {.left = 0, .right = 0},         kFull};
  for (const WaveVolume& volume : volumes) {
    SCOPED_TRACE(testing::PrintToString(volume));
    const uint16_t larger = std::max(volume.left, volume.right);
    EXPECT_TRUE(volume_->Write(volume));
    // The stereo stream started first: it is the one read.
    EXPECT_EQ(volume_->Read(), volume);
    // StreamLevels retries for up to three seconds, so each check allows the server a moment to
    // show the write.
    EXPECT_EQ(StreamLevels("stereo", {volume.left, volume.right}), (std::vector<uint16_t>{volume.left, volume.right}));
    const std::vector<uint16_t> surround_levels = {volume.left, volume.right, larger,
                                                   larger,      volume.left,  volume.right};
    EXPECT_EQ(StreamLevels("surround", surround_levels), surround_levels);
    EXPECT_EQ(StreamLevels("mono", {larger}), std::vector<uint16_t>{larger});
  }
}

TEST_F(SoundServerVolumeTest, ReadGivesTheStreamsVolumeAsTheMixerLeftIt) {
  test::PlayingStream stereo("stereo", Map("front-left,front-right"));
  ASSERT_TRUE(stereo.playing());
  ASSERT_TRUE(volume_->Write({.left = 5000, .right = 5000}));
  // The index is needed to address the stream with pactl. Any state will do, so the condition is
  // always true.
  const auto stream = test::WaitForStream("stereo", [](const test::ServerStream&) { return true; });
  ASSERT_TRUE(stream);
  // A quarter and three quarters of the server's full volume.
  const pid_t mixer = test::StartProgram(
      "pactl", {"set-sink-input-volume", std::to_string(stream->index), std::to_string(PA_VOLUME_NORM / 4),
                std::to_string(PA_VOLUME_NORM / 4 * 3)});
  if (mixer < 0) GTEST_SKIP() << "No pactl (package pulseaudio-utils) to change the volume as a mixer does";
  // Waiting until the mixer's change shows on the server keeps Read from racing pactl. EndProgram
  // then reaps pactl whether or not it has already exited.
  ASSERT_EQ(StreamLevels("stereo", {16384, 49151}), (std::vector<uint16_t>{16384, 49151}));
  test::EndProgram(mixer);
  EXPECT_EQ(volume_->Read(), (WaveVolume{.left = 16384, .right = 49151}));
}

TEST_F(SoundServerVolumeTest, AStreamThatStartsAfterAWriteGetsTheWrittenVolume) {
  const WaveVolume written = {.left = 20000, .right = 50000};
  ASSERT_TRUE(volume_->Write(written));
  // The stream starts after the write, so its five channels get the remembered volume: rear-left
  // 20000, rear-right 50000, and front-center the larger 50000.
  test::PlayingStream later("later", Map("front-left,front-right,rear-left,rear-right,front-center"));
  ASSERT_TRUE(later.playing());
  const std::vector<uint16_t> levels = {20000, 50000, 20000, 50000, 50000};
  EXPECT_EQ(StreamLevels("later", levels), levels);
  EXPECT_EQ(volume_->Read(), written);
}

TEST_F(SoundServerVolumeTest, AnotherProcesssStreamsAreNeitherReadNorWritten) {
  // pacat reading /dev/zero keeps another process's stream playing until EndProgram kills it.
  const pid_t other = test::StartProgram("pacat", {"--playback", "--raw", "--stream-name=other", "/dev/zero"});
  if (other < 0) GTEST_SKIP() << "No pacat (package pulseaudio-utils) to play from another process";
  // The volume is checked full before any write, so the later check shows the writes left it
  // untouched.
  ASSERT_EQ(StreamLevels("other", {65535, 65535}), (std::vector<uint16_t>{65535, 65535}));
  const WaveVolume written = {.left = 100, .right = 200};
  EXPECT_TRUE(volume_->Write(written));
  EXPECT_EQ(volume_->Read(), written);
  test::PlayingStream own("own", Map("front-left,front-right"));
  ASSERT_TRUE(own.playing());
  EXPECT_EQ(StreamLevels("own", {100, 200}), (std::vector<uint16_t>{100, 200}));
  EXPECT_TRUE(volume_->Write({.left = 300, .right = 400}));
  EXPECT_EQ(StreamLevels("own", {300, 400}), (std::vector<uint16_t>{300, 400}));
  EXPECT_EQ(StreamLevels("other", {65535, 65535}), (std::vector<uint16_t>{65535, 65535}));
  test::EndProgram(other);
}

TEST_F(SoundServerVolumeTest, AfterTheServerHasGoneReadGivesTheLastWriteAtOnceAndWriteFails) {
  test::PlayingStream stereo("stereo", Map("front-left,front-right"));
  ASSERT_TRUE(stereo.playing());
  const WaveVolume before = {.left = 3000, .right = 4000};
  ASSERT_TRUE(volume_->Write(before));
  // Killing the server acts as a crash. From here on, Read and Write must answer from what was
  // last written, and within kQuickAnswer.
  server_.Kill();
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(volume_->Read(), before);
  const WaveVolume after = {.left = 5000, .right = 6000};
  // Write fails with no server, yet Read afterwards gives its value, so a failed write is still
  // remembered.
  EXPECT_FALSE(volume_->Write(after));
  EXPECT_EQ(volume_->Read(), after);
  EXPECT_LT(Clock::now() - start, kQuickAnswer);
}

TEST_F(SoundServerVolumeTest, CallsFromSeveralThreadsAtOnceEachGetTheirAnswer) {
  test::PlayingStream stereo("stereo", Map("front-left,front-right"));
  ASSERT_TRUE(stereo.playing());
  struct Tally {
    int written = 0;
    int read_as_written = 0;
  };
  auto write_and_read = [this](uint16_t left, Tally* tally) {
    for (uint16_t round = 0; round < 40; ++round) {
      // Each successful Write adds one, so a tally of 40 means every write succeeded.
      tally->written += volume_->Write({.left = left, .right = round});
      // The other thread may have written since: the left side is one of the two writers'.
      const uint16_t read_left = volume_->Read().left;
      tally->read_as_written += read_left == 100 || read_left == 200;
    }
  };
  Tally first_tally, second_tally;
  std::thread first(write_and_read, 100, &first_tally);
  std::thread second(write_and_read, 200, &second_tally);
  first.join();
  second.join();
  for (const Tally& tally : {first_tally, second_tally}) {
    EXPECT_EQ(tally.written, 40);
    EXPECT_EQ(tally.read_as_written, 40);
  }
  // A final write and read, after both threads have ended, checks that the object still answers.
  ASSERT_TRUE(volume_->Write({.left = 7, .right = 8}));
  EXPECT_EQ(volume_->Read(), (WaveVolume{.left = 7, .right = 8}));
}

// A unix socket that takes connections and never says a word.
class SilentServer {
 public:
  // The socket listens but never accepts or writes. A client's connect completes through the
  // backlog and then waits for a reply that never comes.
  explicit SilentServer(const std::filesystem::path& path) : socket_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    listening_ = bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(socket_, 8) == 0;
  }
  ~SilentServer() { close(socket_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  bool listening() const { return listening_; }

 private:
  int socket_;
  bool listening_ = false;
};

TEST(SoundServerVolumeConnectTest, NoServerOrOneThatNeverAnswersMeansNoVolumeWithinASecond) {
  char folder_template[] = "/tmp/ixo-sound-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::filesystem::path folder = folder_template;
  SilentServer silent(folder / "silent");
  ASSERT_TRUE(silent.listening());
  // The cookie path points into the temporary folder, so the client does not look for one in the
  // user's home.
  test::ScopedEnvironment cookie("PULSE_COOKIE", (folder / "cookie").string());
  // A missing socket fails at connect, while the silent one fails only by time. Connect must
  // return nullptr quickly in both cases.
  for (const char* server : {"missing", "silent"}) {
    test::ScopedEnvironment address("PULSE_SERVER", "unix:" + (folder / server).string());
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(SoundServerVolume::Connect("sound server volume test"), nullptr) << server;
    EXPECT_LT(Clock::now() - start, kQuickAnswer) << server;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ixo::media::pulse
