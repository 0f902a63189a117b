// The built module as the engine opens it: found by the loader, its entry
// point the one symbol it shows, and the media it gives working.
#include <gtest/gtest.h>

#include <string>

#include "media/media_module_loader.h"
#include "tests/media/media_files.h"

namespace ixo::media {
namespace {

using Module = test::MediaFiles;

TEST_F(Module, LoaderOpensTheBuiltModule) {
  MediaModuleLoader loader({Path("elsewhere.so"), IXO_MEDIA_MODULE_FILE});
  EXPECT_TRUE(loader.Installed());
  std::string why;
  MediaModule* module = loader.Get(why);
  ASSERT_TRUE(module) << why;
  const MediaFacts facts = module->Probe(MakeWave("two.wav", 2));
  EXPECT_EQ(facts.error_code, 0) << facts.error_description;
  EXPECT_NEAR(facts.duration, 0.2, 0.01);
  EXPECT_EQ(module->WaveSounds().Volume(), (platform::WaveVolume{65535, 65535}));
}

}  // namespace
}  // namespace ixo::media
