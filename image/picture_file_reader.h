// Reading a picture file's bytes for the decoders, through the platform's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/expected.h"
#include "platform/file_system.h"

namespace ixo::graphics {

// Larger than any picture worth reading.
inline constexpr uint64_t kMaxPictureFileBytes = uint64_t{1} << 28;

// The bytes of the file at a path of this system; fails when it cannot be read
// or is larger than kMaxPictureFileBytes (256 MB).
Expected<std::vector<uint8_t>> ReadPictureFile(platform::FileSystem& files, const std::string& path);

}  // namespace ixo::graphics
