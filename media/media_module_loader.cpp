/*
 * Opens the media module with dlopen at the first Get and keeps either the module or the error
 * text, so a failed open is not tried again. Installed answers without loading anything: the first
 * module place found must exist, and libgstplayback.so must be in one of the plugin folders. Those
 * folders come from GStreamer's plugin path variables, with the build's folder used when no system
 * path variable is set.
 */
#include "media/media_module_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/desktop_host_module_places.h"

namespace ixo::media {

namespace {

namespace fs = std::filesystem;

// The plugin that holds the framework's player element.
constexpr char kPlaybackPlugin[] = "libgstplayback.so";

bool FileExists(const fs::path& file) {
  std::error_code error;
  // The error_code form makes an unreadable path count as absent instead of throwing.
  return fs::is_regular_file(file, error);
}

// The folders the framework loads plugins from: the user's extra folders, then
// the system folders (the build's own unless the environment names others).
std::vector<fs::path> PluginFolders() {
  std::vector<fs::path> folders;
  auto add_list = [&folders](const char* list) {
    if (!list) return;
    std::string_view rest = list;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      // Empty entries are skipped: "a::b" gives a and b.
      if (colon != 0) folders.emplace_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  };
  // The versioned variable wins whenever it is set.
  auto first_set = [](const char* a, const char* b) { return std::getenv(a) ? std::getenv(a) : std::getenv(b); };
  add_list(first_set("GST_PLUGIN_PATH_1_0", "GST_PLUGIN_PATH"));
  // A set system variable replaces the build's folder entirely.
  if (const char* system = first_set("GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH"))
    add_list(system);
  else
    folders.emplace_back(IXO_GSTREAMER_PLUGIN_FOLDER);
  return folders;
}

}  // namespace

MediaModuleLoader::MediaModuleLoader(std::vector<fs::path> places) : places_(std::move(places)) {}

MediaModuleLoader::~MediaModuleLoader() = default;

bool MediaModuleLoader::Installed() {
  if (platform::FirstPlaceFound(places_).empty()) return false;
  for (const fs::path& folder : PluginFolders())
    if (FileExists(folder / kPlaybackPlugin)) return true;
  return false;
}

MediaModule* MediaModuleLoader::Get(std::string& why) {
  // Both empty means no open has been tried; a stored error prevents another.
  if (!module_ && load_error_.empty()) {
    Expected<std::unique_ptr<MediaModule>> opened = Open();
    if (opened)
      module_ = *std::move(opened);
    else
      load_error_ = opened.error();
  }
  // why is set only on failure.
  if (!module_) why = load_error_;
  return module_.get();
}

Expected<std::unique_ptr<MediaModule>> MediaModuleLoader::Open() {
  const fs::path file = platform::FirstPlaceFound(places_);
  if (file.empty()) return Fail(std::string("the media module ") + platform::kMediaModuleName + " is not installed");
  // Never closed: the framework's threads may outlive any player.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    return Fail(std::string("the media framework cannot be loaded: ") + (error ? error : file.string()));
  }
  auto open = reinterpret_cast<OpenMediaModuleFunction>(dlsym(handle, kOpenMediaModuleSymbol));
  if (!open) return Fail("the media module " + file.string() + " is not one this engine can use");
  std::string open_error;
  // The module's function hands over ownership of what it returns.
  std::unique_ptr<MediaModule> module(open(open_error));
  if (!module) return Fail("the media framework cannot start: " + open_error);
  return module;
}

}  // namespace ixo::media
