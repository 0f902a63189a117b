/*
 * Resolves the user's home and XDG base folders from the environment and derives the install paths
 * from them. HOME wins when it is non-empty. Otherwise the password database entry of the current
 * user is used, and "/" is the last resort.
 */
#include "install/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/desktop_host_module_places.h"

namespace ixo::install {

namespace {

std::filesystem::path HomeFolder(const platform::Environment& environment) {
  std::optional<std::string> home = environment.Variable("HOME");
  if (home && !home->empty()) return *home;
  // The lookup is for the real user ID; with no entry or no directory the result is "/".
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

// An XDG base folder: the variable when it holds an absolute path (a relative
// one is invalid and ignored), otherwise the fallback.
std::filesystem::path BaseFolder(const platform::Environment& environment, const char* variable,
                                 std::filesystem::path fallback) {
  std::optional<std::string> value = environment.Variable(variable);
  // Only a leading '/' counts, so an empty or relative value falls back: XDG_DATA_HOME="share"
  // gives home/.local/share.
  return value && value->starts_with('/') ? std::filesystem::path(*value) : fallback;
}

}  // namespace

UserFolders UserFoldersOf(const platform::Environment& environment) {
  const std::filesystem::path home = HomeFolder(environment);
  const std::filesystem::path local = home / ".local";
  return UserFolders{
      .program = local / "bin" / "ixoengine",
      .module = local / platform::kInstalledModuleFolder / platform::kDesktopHostModuleName,
      .data = BaseFolder(environment, "XDG_DATA_HOME", local / "share"),
      .config = BaseFolder(environment, "XDG_CONFIG_HOME", home / ".config"),
      .home = home,
  };
}

}  // namespace ixo::install
