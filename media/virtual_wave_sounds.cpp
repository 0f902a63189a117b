/*
 * Play accepts only a path that is an existing regular file; on failure it returns false and
 * leaves the previous file and loop flag unchanged.
 */
#include "media/virtual_wave_sounds.h"

#include <filesystem>
#include <system_error>

namespace ixo::media {

bool VirtualWaveSounds::Play(const std::string& path, bool loop) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  playing_ = path;
  looping_ = loop;
  return true;
}

}  // namespace ixo::media
