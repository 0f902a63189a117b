/*
 * Replaces a file so that readers see either its old or its new contents. The bytes go into a
 * hidden file in the same folder, which gets its mode, is flushed to disk, closed and renamed over
 * the target, after which the folder itself is flushed. WriteFileAtomically writes given bytes
 * and, for a target that is a symbolic link, replaces the file it points to. The copy functions
 * read a descriptor or a path and use the target as given.
 */
#include "install/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>

namespace ixo::install {

namespace {

namespace fs = std::filesystem;

// Reads errno, so it must come right after the failing call.
std::string Why() { return std::strerror(errno); }

// write may take fewer bytes than asked; the rest goes in further calls, and a call interrupted by
// a signal is retried.
bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The file a link points to, for a target that is a link; the target otherwise.
fs::path RealTarget(const fs::path& target) {
  std::error_code error;
  if (!fs::is_symlink(target, error)) return target;
  fs::path followed = fs::read_symlink(target, error);
  if (error) return target;
  // Only one link is followed; a relative link is read against the link's own folder.
  return followed.is_absolute() ? followed : target.parent_path() / followed;
}

// Creates a fresh file beside target, lets fill write into it, flushes it and
// renames it over target; the fresh file is removed again when anything fails.
Expected<void> ReplaceWith(const fs::path& target, mode_t mode, const std::function<bool(int)>& fill,
                           const std::string& what_fill_does) {
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) return Fail("cannot create the folder " + target.parent_path().string() + ": " + error.message());
  // Beside the target so the rename stays on one file system; mkostemp replaces the six X's in
  // place, so fresh names the created file afterwards.
  std::string fresh = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkostemp(fresh.data(), O_CLOEXEC);
  if (fd < 0) return Fail("cannot create a file in " + target.parent_path().string() + ": " + Why());
  std::string failure;
  if (!fill(fd))
    failure = what_fill_does + ": " + Why();
  else if (fchmod(fd, mode) != 0)
    failure = "cannot set the permissions of " + fresh + ": " + Why();
  else if (fsync(fd) != 0)
    failure = "cannot write " + fresh + " to the disk: " + Why();
  // close runs in every case; its error is reported only when nothing failed before.
  if (close(fd) != 0 && failure.empty()) failure = "cannot write " + fresh + ": " + Why();
  if (failure.empty() && rename(fresh.c_str(), target.c_str()) != 0)
    failure = "cannot replace " + target.string() + ": " + Why();
  if (!failure.empty()) {
    // Removed after any failure, the rename's included.
    unlink(fresh.c_str());
    return Fail(failure);
  }
  // The rename itself reaches the disk with its folder.
  int folder = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return {};
}

}  // namespace

Expected<void> WriteFileAtomically(const fs::path& target, std::string_view bytes, mode_t mode) {
  return ReplaceWith(
      RealTarget(target), mode, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); },
      "cannot write " + target.string());
}

Expected<void> CopyFileAtomically(int source, const fs::path& target, mode_t mode) {
  auto copy = [source](int fd) {
    // Rewound so the whole source is copied wherever its position was; a source that cannot seek
    // fails.
    if (lseek(source, 0, SEEK_SET) < 0) return false;
    char buffer[1 << 16];
    for (;;) {
      ssize_t got = read(source, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // A read of 0 bytes is the end of the source and counts as success; a negative one fails.
      if (got <= 0) return got == 0;
      if (!WriteAll(fd, buffer, static_cast<size_t>(got))) return false;
    }
  };
  return ReplaceWith(target, mode, copy, "cannot copy to " + target.string());
}

Expected<void> CopyFileAtomically(const fs::path& source, const fs::path& target, mode_t mode) {
  int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail("cannot read " + source.string() + ": " + Why());
  Expected<void> copied = CopyFileAtomically(fd, target, mode);
  close(fd);
  return copied;
}

}  // namespace ixo::install
