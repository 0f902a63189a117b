/*
 * Decides whether a path may be opened, makes its file: URI and shortens it for messages.
 */
#include "media/gstreamer/media_file.h"

#include <gst/gst.h>

#include <filesystem>
#include <system_error>

namespace ixo::media {

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  // The error_code overload makes a missing or unreadable path read as false instead of throwing.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string FileUri(const std::string& path) {
  gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
  if (!uri) return {};
  std::string result = uri;
  g_free(uri);
  return result;
}

std::string FileName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  // A path ending in a separator has no filename, so the whole path is shown.
  return name.empty() ? path : name;
}

}  // namespace ixo::media
