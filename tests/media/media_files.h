// Media files for the module's tests, made by GStreamer in a folder of the
// test's own, hostile files written byte by byte, and a GLib main loop run
// until something happens.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ixo::media::test {

class MediaFiles : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A stereo sine of tenths of a second as 16-bit WAV, or Vorbis in Ogg.
  std::string MakeWave(std::string_view name, int tenths);
  std::string MakeOgg(std::string_view name, int tenths);
  // Pictures only: tenths of a second of Theora video in Ogg.
  std::string MakeSilentVideo(std::string_view name, int tenths);
  std::string WriteFile(std::string_view name, std::string_view bytes);
  std::string Path(std::string_view name) const { return (folder_ / name).string(); }

  // The hostile files: each written on demand.
  std::string RandomBytes();
  std::string TruncatedOgg();
  std::string ZeroLength();
  std::string Folder();
  std::string WaveWithHugeDataSize();

  // The hostile files that fail, each with how it is made and the error code
  // it gives.
  struct BadFile {
    const char* what;
    std::function<std::string()> make;
    int32_t code;
  };
  std::vector<BadFile> BadFiles();

  std::filesystem::path folder_;

 private:
  void Encode(const std::string& description, const std::string& path);
};

// An IXO_AUDIO_SINK description that writes the sound reaching the output to
// a file as 16-bit stereo samples, as fast as they come.
std::string RawOutputSink(const std::string& path);
// The root mean square of the left and right samples of such a file.
struct SideLevels {
  double left = 0;
  double right = 0;
  size_t frames = 0;
};
SideLevels ReadSideLevels(const std::string& path);

// Runs the GLib default main context until done() or the timeout; whether done() held.
bool RunMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// Runs it for a while.
void RunMainLoopFor(std::chrono::milliseconds duration);

}  // namespace ixo::media::test
