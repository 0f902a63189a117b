// "disk" "file" "list" and "disk" "folder" "list": the names in a folder that a
// wildcard matches, files or sub-folders, into an array. The folder part of the
// pattern (up to its last "\" or "/") goes through the path function; without
// one the current folder, the object's own, is listed. Names come in byte order,
// so that a listing is the same on every run.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/charset.h"
#include "families/disk/disk_commands.h"
#include "families/disk/wildcard.h"
#include "interp/variables.h"

namespace ixo::disk_commands {

namespace {

namespace fs = std::filesystem;

enum class EntryKind { kFile, kFolder };

// The names (script text, without folder) of the matching entries of that kind.
std::vector<std::string> MatchingNames(const std::string& pattern, EntryKind kind) {
  const size_t separator = pattern.find_last_of("\\/");
  const std::string folder_part = separator == std::string::npos ? "" : pattern.substr(0, separator + 1);
  const std::string wildcard = separator == std::string::npos ? pattern : pattern.substr(separator + 1);
  const fs::path folder = folder_part.empty() ? fs::path(".") : fs::path(DiskPath(folder_part));

  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return names;
  for (const fs::directory_entry& entry : entries) {
    const std::string host_name = entry.path().filename().string();
    const std::string name = Utf8ToWindowsText(host_name);
    if (!MatchesWildcard(wildcard, name)) continue;
    struct stat info;
    if (stat(entry.path().c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode) != (kind == EntryKind::kFolder)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Elements 0, 1, ... receive the names; later elements keep their values, and
// nothing is made when no name matches.
Result ListInto(Engine& engine, EntryKind kind) {
  const std::vector<std::string> names = MatchingNames(engine.slots.P(1), kind);
  if (names.empty()) return kNoResult;
  const int variable = FindOrCreateVariable(engine, engine.slots.P(2));
  if (variable < 0) return kNoResult;
  for (size_t i = 0; i < names.size(); ++i)
    if (!SetElement(engine, variable, static_cast<int>(i), names[i])) break;
  return kNoResult;
}

}  // namespace

Result FileListCommand(Engine& engine) { return ListInto(engine, EntryKind::kFile); }

Result FolderListCommand(Engine& engine) { return ListInto(engine, EntryKind::kFolder); }

}  // namespace ixo::disk_commands
