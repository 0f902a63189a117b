// Finds and opens the media module (media_module.h) on first use. Whether it
// could be used is known before: the module file and the media framework's
// playback plugin are looked for on disk, without loading either. The module
// stays loaded to the end of the program.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/expected.h"
#include "media/media_module.h"

namespace ixo::media {

class MediaModuleLoader : public MediaModuleSource {
 public:
  // places: the module files to try, in order.
  explicit MediaModuleLoader(std::vector<std::filesystem::path> places);
  ~MediaModuleLoader() override;

  bool Installed() override;
  // A failure to open the module is not retried.
  MediaModule* Get(std::string& why) override;

 private:
  // Finds and opens the module.
  Expected<std::unique_ptr<MediaModule>> Open();

  std::vector<std::filesystem::path> places_;
  std::unique_ptr<MediaModule> module_;
  std::string load_error_;
};

}  // namespace ixo::media
