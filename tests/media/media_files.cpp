/*
 * Implements the media test fixture and its helpers. SetUp starts GStreamer and gives each test an
 * empty folder of its own, which TearDown deletes; every maker writes into that folder through
 * Path and returns the full path. Good files come from Encode, which runs a GStreamer pipeline
 * description whose sink is named "out" until end of stream. Hostile files are written byte by
 * byte, and BadFiles pairs each one with the error code it should give. The free functions read
 * back raw output levels and drive the GLib default main context for the player tests.
 */
#include "tests/media/media_files.h"

#include <gst/gst.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>

#include "platform/media_players.h"
#include "tests/support/test_folder.h"

namespace ixo::media::test {

namespace fs = std::filesystem;

void MediaFiles::SetUp() {
  gst_init(nullptr, nullptr);
  folder_ = ixo::test::FolderForThisTest("media");
  // Removing first clears anything left by an earlier run that ended before TearDown.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
}

void MediaFiles::TearDown() { fs::remove_all(folder_); }

void MediaFiles::Encode(const std::string& description, const std::string& path) {
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  // gst_parse_launch can return a pipeline and still set an error, so both are checked.
  ASSERT_TRUE(pipeline && !error) << (error ? error->message : description);
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  // The sink is named "out" in the description so its file path can be set here rather than
  // written into the pipeline text.
  g_object_set(sink, "location", path.c_str(), nullptr);
  gst_object_unref(sink);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  // Blocks for up to ten seconds for the end of stream or an error. Anything but end of stream
  // fails the test, including a timeout that returns no message.
  GstMessage* end = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  ASSERT_TRUE(end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS) << description;
  gst_message_unref(end);
  gst_object_unref(bus);
  // Going to NULL before the last unref shuts the pipeline down, so the sink releases its file
  // before the caller uses it.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

// Tenths of a second: buffers of 4410 samples at 44.1 kHz.
std::string MediaFiles::MakeWave(std::string_view name, int tenths) {
  const std::string path = Path(name);
  // Each buffer is 4410 samples, a tenth of a second at 44100 Hz, so 3 tenths makes 13230 frames,
  // or 0.3 s.
  Encode("audiotestsrc num-buffers=" + std::to_string(tenths) +
             " samplesperbuffer=4410 ! audio/x-raw,format=S16LE,rate=44100,channels=2 ! wavenc ! filesink name=out",
         path);
  return path;
}

std::string MediaFiles::MakeOgg(std::string_view name, int tenths) {
  const std::string path = Path(name);
  Encode("audiotestsrc num-buffers=" + std::to_string(tenths) +
             " samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! vorbisenc ! oggmux ! "
             "filesink name=out",
         path);
  return path;
}

std::string MediaFiles::MakeSilentVideo(std::string_view name, int tenths) {
  const std::string path = Path(name);
  // At 20 frames per second a tenth is two frames: 4 tenths gives 8 frames, or 0.4 s.
  Encode("videotestsrc num-buffers=" + std::to_string(tenths * 2) +
             " ! video/x-raw,width=32,height=24,framerate=20/1 ! theoraenc ! oggmux ! filesink name=out",
         path);
  return path;
}

std::string MediaFiles::WriteFile(std::string_view name, std::string_view bytes) {
  const std::string path = Path(name);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string MediaFiles::RandomBytes() {
  // The fixed seed gives the same 20000 bytes on every run.
  std::mt19937 random(7);
  std::string bytes(20000, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return WriteFile("noise.ogg", bytes);
}

// The first page and a piece of the second: the stream's headers end early.
std::string MediaFiles::TruncatedOgg() {
  const std::string whole = MakeOgg("whole.ogg", 5);
  std::ifstream in(whole, std::ios::binary);
  // Only the first 200 bytes of the encoded file are kept.
  std::string bytes(200, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return WriteFile("truncated.ogg", bytes);
}

std::string MediaFiles::ZeroLength() { return WriteFile("empty.wav", ""); }

std::string MediaFiles::Folder() {
  // A directory with a file's name: the path exists but is not a file that can be read as media.
  fs::create_directories(folder_ / "folder.wav");
  return Path("folder.wav");
}

// A truncated Ogg file either fails to demultiplex or stalls the framework
// without an error until the timeout; both make it invalid.
std::vector<MediaFiles::BadFile> MediaFiles::BadFiles() {
  // The lambdas capture this and make each file only when a test calls make(), inside that test's
  // folder.
  return {
      {"missing", [this] { return Path("missing.wav"); }, platform::kMediaErrorFileNotFound},
      {"folder", [this] { return Folder(); }, platform::kMediaErrorFileNotFound},
      {"random bytes", [this] { return RandomBytes(); }, platform::kMediaErrorUnknownFileType},
      {"zero length", [this] { return ZeroLength(); }, platform::kMediaErrorUnknownFileType},
      {"truncated Ogg", [this] { return TruncatedOgg(); }, platform::kMediaErrorInvalidFile},
  };
}

// A RIFF header that claims nearly 4 GB of samples, followed by a few.
std::string MediaFiles::WaveWithHugeDataSize() {
  std::string bytes;
  // Appends value low byte first, the little-endian order RIFF uses: word(44100, 4) adds 0x44,
  // 0xAC, 0x00, 0x00.
  auto word = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  bytes += "RIFF";
  word(0xFFFFFFF0, 4);
  bytes += "WAVEfmt ";
  word(16, 4);
  word(1, 2);          // PCM
  word(2, 2);          // channels
  word(44100, 4);      // rate
  // Two channels of 16 bits make 4 bytes per frame, hence 176400 bytes per second and a block of
  // 4.
  word(44100 * 4, 4);  // bytes per second
  word(4, 2);          // block
  word(16, 2);         // bits
  bytes += "data";
  word(0xFFFFFFC0, 4);
  // 4410 frames of 4 bytes, a tenth of a second of real samples, behind the inflated sizes.
  for (int i = 0; i < 4410; ++i) word(static_cast<uint32_t>(i * 37), 4);
  return WriteFile("huge.wav", bytes);
}

std::string RawOutputSink(const std::string& path) {
  return "audioconvert ! audio/x-raw,format=S16LE,channels=2 ! filesink location=" + path;
}

SideLevels ReadSideLevels(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  SideLevels levels;
  int16_t frame[2];
  // Reads interleaved left/right 16-bit pairs. A partial frame at the end fails the read and is
  // ignored.
  while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
    // Squares are summed as double, so 16-bit samples cannot overflow the sum.
    levels.left += double(frame[0]) * frame[0];
    levels.right += double(frame[1]) * frame[1];
    ++levels.frames;
  }
  // With no frames the levels stay 0 instead of dividing by zero.
  if (levels.frames) {
    levels.left = std::sqrt(levels.left / levels.frames);
    levels.right = std::sqrt(levels.right / levels.frames);
  }
  return levels;
}

bool RunMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  // A ticking source wakes the loop to look at done() and the clock.
  const guint tick = g_timeout_add(5, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // done() is checked before the first iteration, so a condition that already holds returns
  // without running the loop.
  bool held = done();
  while (!held && std::chrono::steady_clock::now() < deadline) {
    // A blocking iteration could wait indefinitely with nothing pending. The tick wakes it at
    // least every 5 ms, so the deadline is checked between iterations.
    g_main_context_iteration(nullptr, TRUE);
    held = done();
  }
  g_source_remove(tick);
  return held;
}

void RunMainLoopFor(std::chrono::milliseconds duration) {
  // done() never holds, so this runs for the whole duration and the false result is dropped.
  RunMainLoopUntil([] { return false; }, duration);
}

}  // namespace ixo::media::test
