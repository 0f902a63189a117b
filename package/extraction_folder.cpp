#include "package/extraction_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/random_generator.h"


namespace ixo {

namespace {

// How many taken names a fresh folder skips before giving up.
constexpr int kFreshNameAttempts = 100;

// Makes folder (no trailing "/") a private folder of this user's: created with
// mode 0700 when missing; an existing one must be a real folder owned by this
// user, and loses any write permission of others.
bool EnsurePrivateFolder(const std::string& folder, std::string& error) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create " + folder + ": " + std::strerror(errno);
    return false;
  }
  struct stat status;
  if (lstat(folder.c_str(), &status) != 0) {
    error = "cannot read " + folder + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
    error = folder + " is not a folder of this user's";
    return false;
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && chmod(folder.c_str(), status.st_mode & 0700) != 0) {
    error = folder + " can be written by other users";
    return false;
  }
  return true;
}

}  // namespace

Expected<std::string> EngineTemporaryFolder(const platform::Environment& environment) {
  const std::optional<std::string> tmpdir = environment.Variable("TMPDIR");
  std::string base = (tmpdir && !tmpdir->empty()) ? *tmpdir : "/tmp";
  if (base.back() != '/') base += '/';
  std::string why;
  for (const std::string& name : {std::string("zodizarez"), "zodizarez-" + std::to_string(getuid())})
    if (EnsurePrivateFolder(base + name, why)) return base + name + "/";
  return Fail(why);
}

std::string SafeFolderName(std::string_view object_id) {
  std::string name;
  for (char c : object_id) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    name += safe ? c : '_';
  }
  return name.empty() ? "object" : name;
}

Expected<std::string> CreateFreshFolder(const std::string& parent, std::string_view prefix, RandomGenerator& random) {
  for (int attempt = 0; attempt < kFreshNameAttempts; ++attempt) {
    std::string folder = parent + std::string(prefix) + "-" + MakeUniqueId(random);
    if (mkdir(folder.c_str(), 0700) == 0) return folder + "/";
    if (errno != EEXIST) return Fail("cannot create " + folder + ": " + std::strerror(errno));
  }
  return Fail("cannot create a new folder in " + parent + ": every name tried is taken");
}

bool RemoveFolder(const std::string& folder) {
  // Without its trailing "/", a link as the last part is not followed.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* listing = fdopendir(fd);
  if (!listing) {
    close(fd);
    return false;
  }
  // Names are gathered first: removing entries while reading the listing may
  // skip some.
  std::vector<std::string> files;
  while (const dirent* entry = readdir(listing)) {
    struct stat status;
    if (fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(status.st_mode))
      files.emplace_back(entry->d_name);
  }
  bool all_removed = true;
  for (const std::string& name : files)
    if (unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) all_removed = false;
  closedir(listing);
  return all_removed && rmdir(path.c_str()) == 0;
}

}  // namespace ixo
