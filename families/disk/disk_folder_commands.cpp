// "disk" "folder": creating, removing and testing folders.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "families/disk/disk_commands.h"
#include "interp/value_text.h"

namespace ixo::disk_commands {

namespace {

// The path without separators at its end (the root stays "/").
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// The folder and every missing parent; a folder that is there already counts as made.
Result FolderCreateCommand(Engine& engine) {
  if (engine.slots.P(1).empty()) return FlagText(false);
  const std::string path = WithoutTrailingSeparators(DiskPath(engine.slots.P(1)));
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return FlagText(!error && IsFolder(path));
}

// Only an empty folder is removed. The current folder may be removed too.
Result FolderRemoveCommand(Engine& engine) {
  const std::string path = WithoutTrailingSeparators(DiskPath(engine.slots.P(1)));
  return FlagText(!path.empty() && rmdir(path.c_str()) == 0);
}

Result FolderExistsCommand(Engine& engine) { return FlagText(IsFolder(DiskPath(engine.slots.P(1)))); }

}  // namespace ixo::disk_commands
