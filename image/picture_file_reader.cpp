/*
 * Reads the whole file through the platform file system, capped at kMaxPictureFileBytes, and
 * returns its bytes as a vector.
 */
#include "image/picture_file_reader.h"

namespace ixo::graphics {

Expected<std::vector<uint8_t>> ReadPictureFile(platform::FileSystem& files, const std::string& path) {
  Expected<std::string> bytes = files.ReadFile(path, kMaxPictureFileBytes);
  if (!bytes) return bytes.failure();
  return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace ixo::graphics
