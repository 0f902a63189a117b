#include "media/media_module_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

namespace ixo::media {

namespace {

namespace fs = std::filesystem;

// The plugin that holds the framework's player element.
constexpr char kPlaybackPlugin[] = "libgstplayback.so";

bool FileExists(const fs::path& file) {
  std::error_code error;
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
      if (colon != 0) folders.emplace_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  };
  auto first_set = [](const char* a, const char* b) { return std::getenv(a) ? std::getenv(a) : std::getenv(b); };
  add_list(first_set("GST_PLUGIN_PATH_1_0", "GST_PLUGIN_PATH"));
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
  bool module_found = false;
  for (const fs::path& place : places_) module_found = module_found || FileExists(place);
  if (!module_found) return false;
  for (const fs::path& folder : PluginFolders())
    if (FileExists(folder / kPlaybackPlugin)) return true;
  return false;
}

MediaModule* MediaModuleLoader::Get(std::string& why) {
  if (module_) return module_.get();
  if (!load_error_.empty()) {
    why = load_error_;
    return nullptr;
  }
  fs::path file;
  for (const fs::path& place : places_)
    if (file.empty() && FileExists(place)) file = place;
  if (file.empty()) {
    load_error_ = std::string("the media module ") + platform::kMediaModuleName + " is not installed";
    why = load_error_;
    return nullptr;
  }
  // Never closed: the framework's threads may outlive any player.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    load_error_ = std::string("the media framework cannot be loaded: ") + (error ? error : file.string());
    why = load_error_;
    return nullptr;
  }
  auto open = reinterpret_cast<OpenMediaModuleFunction>(dlsym(handle, kOpenMediaModuleSymbol));
  if (!open) {
    load_error_ = "the media module " + file.string() + " is not one this engine can use";
    why = load_error_;
    return nullptr;
  }
  std::string open_error;
  module_.reset(open(open_error));
  if (!module_) {
    load_error_ = "the media framework cannot start: " + open_error;
    why = load_error_;
    return nullptr;
  }
  return module_.get();
}

}  // namespace ixo::media
