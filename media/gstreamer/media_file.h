// The files the module plays: only regular files are opened (a folder, a
// device or a named pipe could block or never end), given to GStreamer as
// file: addresses.
#pragma once

#include <chrono>
#include <string>

namespace ixo::media {

// How long a file may take to become ready to play before it counts as broken:
// some damaged files stall the framework without an error.
inline constexpr std::chrono::milliseconds kOpenTimeout{5000};

bool IsRegularFile(const std::string& path);

// The file: address of a path (made absolute); "" when it cannot be made.
std::string FileUri(const std::string& path);

// The last component of a path, for messages.
std::string FileName(const std::string& path);

}  // namespace ixo::media
