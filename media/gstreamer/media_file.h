// The files the module plays: only regular files are opened (a folder, a
// device or a named pipe could block or never end), given to GStreamer as
// file: addresses.
#pragma once

#include <string>

namespace ixo::media {

bool IsRegularFile(const std::string& path);

// The file: address of a path (made absolute); "" when it cannot be made.
std::string FileUri(const std::string& path);

// The last component of a path, for messages.
std::string FileName(const std::string& path);

}  // namespace ixo::media
