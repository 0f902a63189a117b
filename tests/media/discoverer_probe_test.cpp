// Probing files without playing them and without a main loop: durations of
// the formats the tests can make, and the error of each kind of bad file.
#include "media/gstreamer/discoverer_probe.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/media_players.h"
#include "tests/media/media_files.h"

namespace ixo::media {
namespace {

using Probe = test::MediaFiles;

TEST_F(Probe, DurationsOfWaveAndOgg) {
  EXPECT_NEAR(ProbeMediaFile(MakeWave("three.wav", 3)).duration, 0.3, 0.01);
  EXPECT_NEAR(ProbeMediaFile(MakeOgg("seven.ogg", 7)).duration, 0.7, 0.03);
  const MediaFacts facts = ProbeMediaFile(MakeWave("one.wav", 1));
  EXPECT_EQ(facts.error_code, 0);
  EXPECT_EQ(facts.error_description, "");
}

TEST_F(Probe, BadFilesGiveTheirErrors) {
  for (const BadFile& c : BadFiles()) {
    const std::string path = c.make();
    const MediaFacts facts = ProbeMediaFile(path, std::chrono::seconds(1));
    EXPECT_EQ(facts.error_code, c.code) << c.what << ": " << facts.error_description;
    EXPECT_NE(facts.error_description.find(std::filesystem::path(path).filename().string()), std::string::npos)
        << c.what << ": " << facts.error_description;
    EXPECT_EQ(facts.duration, 0) << c.what;
  }
}

// A header may claim far more than the file holds: the probe neither hangs
// nor believes it.
TEST_F(Probe, WaveClaimingMoreThanItHolds) {
  const MediaFacts facts = ProbeMediaFile(WaveWithHugeDataSize());
  EXPECT_EQ(facts.error_code, 0) << facts.error_description;
  EXPECT_LT(facts.duration, 1.0);
}

}  // namespace
}  // namespace ixo::media
